// The ranking-name table the client picks display names from ("Index,Name" CSV). A name
// that is not in the table is replaced by a row chosen from the player's key, so the
// board shows only names the game itself hands out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ranks/player.h"

namespace ranks {

class NameTable {
 public:
  // Throws std::runtime_error when the file is missing or holds no names.
  static NameTable Load(const std::string& csv_path);
  static NameTable FromNames(std::vector<std::string> names);

  // The row of `name`, or the replacement row for `key`.
  std::uint16_t Row(std::string_view name, const PlayerKey& key) const;
  std::uint16_t Replacement(const PlayerKey& key) const;
  const std::string& Name(std::uint16_t row) const { return names_[row < names_.size() ? row : 0]; }
  // The row's name already written as a JSON string literal.
  const std::string& Json(std::uint16_t row) const { return json_[row < json_.size() ? row : 0]; }
  std::size_t size() const { return names_.size(); }

 private:
  std::vector<std::string> names_;
  std::vector<std::string> json_;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::uint16_t, Hash, std::equal_to<>> rows_;
};

}  // namespace ranks
