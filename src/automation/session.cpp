/*
 * Runs script text against a registry of named commands and gathers named sections into one JSON
 * dump. RunScript cuts each line into words and hands them to RunCommand, which releases a held
 * pointer, looks the command up, checks its word count and calls it. The first failure stops the
 * script and travels back as a message in the caller's error string.
 */
#include "automation/session.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/input.h"

namespace automation {

using nlohmann::json;

void Session::AddCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

// Null for an unknown name. The pointer stays good while other commands are added, since map nodes
// do not move.
const Command* Session::FindCommand(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

void Session::AddDumpSection(std::string name, DumpSection section) { sections_[std::move(name)] = std::move(section); }

std::vector<std::string> Session::SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool Session::RunCommand(const std::vector<std::string>& words, std::string& error) {
  // A blank or comment-only line is no command, so it leaves a held pointer down.
  if (words.empty()) return true;
  const std::string& name = words[0];
  // The release comes before the look-up, so even an unknown or misused command lets go; a further
  // "press" keeps the pointer down.
  if (pointerHeld && name != "press") {
    auto& in = engine::Input::state();
    in.mouseHeld = false;
    in.mouseUp = true;
    pointerHeld = false;
  }
  const Command* c = FindCommand(name);
  if (!c) {
    error = "unknown command \"" + name + "\"";
    return false;
  }
  Args args(words.begin() + 1, words.end());
  if (args.size() < c->minArgs || args.size() > c->maxArgs) {
    error = "usage: " + c->usage;
    return false;
  }
  return c->run(*this, args, error);
}

bool Session::RunScript(const std::string& text, const std::string& fileName, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The cut happens at the first '#', even inside a word; there is no quoting.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::string err;
    if (!RunCommand(SplitWords(line), err)) {
      error = fileName + ":" + std::to_string(number) + ": " + err;
      return false;
    }
    // A requested quit ends the script early but still counts as success.
    if (host_.quitRequested()) break;
  }
  return true;
}

void Session::BeforeFrame() {
  // Hooks run in the order they were added. None may add another from here: growing the vector
  // would invalidate this loop.
  for (auto& hook : hooks_) hook();
}

json Session::Dump() const {
  json d = json::object();
  for (auto& [name, section] : sections_) {
    try {
      d[name] = section();
    } catch (const std::exception& e) {
      d[name] = std::string("<section failed: ") + e.what() + ">";
    }
  }
  return d;
}

std::string Session::DumpJson() const { return Dump().dump(2, ' ', false, json::error_handler_t::replace); }

bool Session::WriteDump(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "dump: cannot write " + path;
    return false;
  }
  out << DumpJson() << "\n";
  if (!out.good()) {
    error = "dump: writing " + path + " failed";
    return false;
  }
  return true;
}

bool ParseWholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older ERANGE would reject a good
  // number.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // For "12x" the parse stops at 'x', so *end is not the terminator and the word is refused. `out`
  // is written only on success.
  if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace automation
