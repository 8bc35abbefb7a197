/*
 * Turns a CSV of names into a fixed numbered table and maps player names to its rows. Load parses
 * the lines and passes the names to FromNames, which fills the plain names, their JSON forms and
 * the reverse lookup in step, so one row number fits all three.
 */
#include "ranks/names.h"

#include <fstream>
#include <stdexcept>

#include "ranks/json.h"

namespace ranks {

NameTable NameTable::Load(const std::string& csv_path) {
  std::ifstream in(csv_path);
  if (!in) throw std::runtime_error("cannot read the name table " + csv_path);
  std::vector<std::string> names;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {  // "Index,Name"
      header = false;
      continue;
    }
    auto comma = line.find(',');
    // A skipped line takes no row number: rows count the names kept, and the number before the
    // comma is not read.
    if (comma == std::string::npos || comma + 1 >= line.size()) continue;
    names.push_back(line.substr(comma + 1));
  }
  if (names.empty()) throw std::runtime_error("the name table " + csv_path + " holds no names");
  return FromNames(std::move(names));
}

NameTable NameTable::FromNames(std::vector<std::string> names) {
  if (names.empty() || names.size() > 65535) throw std::runtime_error("a name table needs 1 to 65535 names");
  NameTable t;
  t.names_ = std::move(names);
  for (std::size_t i = 0; i < t.names_.size(); ++i) {
    std::string j;
    json::AppendString(j, t.names_[i]);
    t.json_.push_back(std::move(j));
    t.rows_.emplace(t.names_[i], static_cast<std::uint16_t>(i));  // the first of equal names wins
  }
  return t;
}

std::uint16_t NameTable::Row(std::string_view name, const PlayerKey& key) const {
  auto it = rows_.find(name);
  return it == rows_.end() ? Replacement(key) : it->second;
}

// Depends only on the key and the table size, so a player keeps the same replacement while the
// table stays the same length. FromNames refuses an empty table, which keeps the modulo defined.
std::uint16_t NameTable::Replacement(const PlayerKey& key) const {
  return static_cast<std::uint16_t>((key.Hash() >> 17) % names_.size());
}

}  // namespace ranks
