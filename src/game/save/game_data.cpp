#include "game/save/game_data.h"

#include <charconv>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/save/store_reader.h"
#include "game/save/string_encryption.h"

namespace {

// Calls f(piece) for every non-empty piece of `text` split at `delim`, left to right.
template <class F>
void ForEachPiece(std::string_view text, std::string_view delim, F&& f) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t at = text.find(delim, start);
    size_t end = at == std::string_view::npos ? text.size() : at;
    if (end > start) f(text.substr(start, end - start));
    if (at == std::string_view::npos) break;
    start = at + delim.size();
  }
}

std::string_view TrimBlanks(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string GameData::EncryptKeyFor(std::string_view deviceId) {
  if (auto first = save_text::FirstCharacters(deviceId, 8)) return std::string(*first);
  std::string key(deviceId);
  size_t chars = 0;
  for (unsigned char c : key)
    if ((c & 0xC0) != 0x80) ++chars;
  key.append(8 - chars, '0');
  return key;
}

GameData::GameData() {
  _encryptKey = EncryptKeyFor(engine::SystemInfo::deviceUniqueIdentifier());
  const std::string stored = engine::PlayerPrefs::GetString(_key, "");
  const StoreReading reading = ReadStoreEntry(stored, _encryptKey);
  Load(reading.text);
  ReportDamage(stored, reading);
}

void GameData::ReportDamage(const std::string& stored, const StoreReading& reading) const {
  const std::string dir = engine::PlayerPrefs::DataDirectory();
  if (!stored.empty() && _dictIntData.size() == 0 && _dictStrData.size() == 0) {
    // Another device's key (or another vector) gives no record; the design then starts
    // empty and the first setter overwrites the entry. Keep a copy for a person first.
    const std::string copy = engine::WriteRecoveryCopy(dir + "/GameData.unreadable", stored);
    engine::Debug::LogError("GameData: the stored entry holds no readable record (written under another device key "
                            "or vector?); the store starts empty; the entry is copied to " +
                            (copy.empty() ? std::string("nowhere (see above)") : copy));
    return;
  }
  if (!reading.damaged) return;
  const std::string copy = engine::WriteRecoveryCopy(dir + "/GameData.damaged", stored);
  std::string lost;
  for (const std::string& l : reading.lost) lost += (lost.empty() ? "" : "; ") + l;
  engine::Debug::LogError("GameData: the stored entry is damaged; " + std::to_string(reading.lost.size()) +
                          " record(s) lost: " + (lost.empty() ? std::string("none") : lost) + "; " +
                          std::to_string(reading.kept) + " intact record(s) kept; the entry is copied to " +
                          (copy.empty() ? std::string("nowhere (see above)") : copy));
}

void GameData::Load(std::string_view text) {
  _dictIntData.clear();
  _dictStrData.clear();
  if (text.empty()) return;
  ForEachPiece(text, _bigDelimiter, [&](std::string_view record) {
    std::string_view fields[3];
    int count = 0;
    ForEachPiece(record, _smallDelimiter, [&](std::string_view field) {
      if (count < 3) fields[count] = field;
      ++count;
    });
    if (count != 3) return;
    const std::string_view type = fields[0], key = fields[1], value = fields[2];
    if (type == "1") {
      int v = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (ec != std::errc() || end != value.data() + value.size()) {
        engine::Debug::LogWarning("GameData: skipped the integer record \"" + std::string(key) + "\": \"" +
                                  std::string(value) + "\" is not a 32-bit decimal integer");
        return;
      }
      if (!_dictIntData.Set(key, v))
        engine::Debug::LogWarning("GameData: the integer key \"" + std::string(key) + "\" occurs twice; the later value is kept");
    } else if (type == "2") {
      if (!_dictStrData.Set(key, std::string(value)))
        engine::Debug::LogWarning("GameData: the text key \"" + std::string(key) + "\" occurs twice; the later value is kept");
    }
  });
  for (const IntKey* counter : save_keys::kCounters) {
    const int* v = _dictIntData.Find(counter->name);
    if (!v || (*v >= -save_keys::kCounterLimit && *v <= save_keys::kCounterLimit)) continue;
    const int bounded = *v > 0 ? save_keys::kCounterLimit : -save_keys::kCounterLimit;
    engine::Debug::LogWarning("GameData: \"" + std::string(counter->name) + "\" was stored as " + std::to_string(*v) +
                              ", beyond what the game counts to; it is loaded as " + std::to_string(bounded));
    _dictIntData.Set(counter->name, bounded);
  }
}

int GameData::GetInt(std::string_view key, int defaultValue) const {
  const int* v = _dictIntData.Find(key);
  return v ? *v : defaultValue;
}

void GameData::SetInt(std::string_view key, int value) {
  _dictIntData.Set(key, value);
  _needSave = true;
  dirty_ = true;
}

std::string GameData::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = _dictStrData.Find(key);
  return v ? *v : std::string(defaultValue);
}

void GameData::SetString(std::string_view key, std::string_view value) {
  _dictStrData.Set(key, value);
  _needSave = true;
  dirty_ = true;
}

void GameData::SetBool(std::string_view key, bool value) {
  _dictStrData.Set(key, std::string_view(value ? "True" : "False"));
  _needSave = true;
  dirty_ = true;
}

bool GameData::GetBool2(std::string_view key, bool defauleValue) const {
  const std::string* v = _dictStrData.Find(key);
  if (!v) return defauleValue;
  std::string_view t = TrimBlanks(*v);
  if (EqualsIgnoreCase(t, "true")) return true;
  if (EqualsIgnoreCase(t, "false")) return false;
  engine::Debug::LogWarning("GameData: \"" + std::string(key) + "\" holds \"" + *v + "\", not a Boolean; read as the default");
  return defauleValue;
}

bool GameData::GetBool(std::string_view key, bool defauleValue) const { return GetBool2(key, defauleValue); }

void GameData::BuildSaveText(std::string& out) const {
  out.clear();
  char digits[16];
  for (const auto& [key, value] : _dictIntData.entries()) {
    if (!out.empty()) out += _bigDelimiter;
    out += "1";
    out += _smallDelimiter;
    out += key;
    out += _smallDelimiter;
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
  }
  for (const auto& [key, value] : _dictStrData.entries()) {
    if (!out.empty()) out += _bigDelimiter;
    out += "2";
    out += _smallDelimiter;
    out += key;
    out += _smallDelimiter;
    out += value;
  }
}

std::string GameData::SaveText() const {
  std::string out;
  BuildSaveText(out);
  return out;
}

bool GameData::Flush() {
  if (!dirty_) return false;
  Save();
  return true;
}

void GameData::Save() {
  if (!_needSave) return;
  dirty_ = false;
  ++writes_;
  BuildSaveText(saveText_);
  // Only the blocks from the first changed byte on are enciphered again; an unchanged text
  // (a Save right after a Flush) not at all.
  engine::PlayerPrefs::SetString(_key, cipher_.Encrypt(saveText_, _encryptKey));
  engine::PlayerPrefs::Save();
}

void GameData::SaveTime(std::string_view _myTime) { engine::PlayerPrefs::SetString(myTime, _myTime); }

std::string GameData::GetTime() const { return engine::PlayerPrefs::GetString(myTime, ""); }
