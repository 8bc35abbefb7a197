// GameData: the game's only persistent store, a flat map of integers and texts
// by string key (the keys are declared in save_keys.h), written out whole, enciphered,
// once per frame that changed it.
//
// Save text: records "type|#|key|#|value" joined by "|*|"; all integer records (type "1")
// first, then all text records (type "2"), each group in the order its keys first entered
// the map. The text is DES-CBC enciphered (StringEncryption) under the first 8 characters
// of the device identifier and kept, as Base64, in the preferences entry "GameData".
// A setter changes memory and marks the store dirty; Flush rebuilds, enciphers (from the
// first changed byte on: DesChain keeps the cipher before it) and saves the preferences
// durably (engine::PlayerPrefs::Save) when it is dirty. The scene's
// GameContext flushes once per frame before drawing, at quit, pause and background.
//
// Choices the design leaves open (docs/save-and-config.md):
//   - an integer record whose value is not a 32-bit decimal number is skipped (warning);
//   - a key that occurs twice in one map at load: the later value wins, at the place of
//     the first (warning);
//   - a device identifier shorter than 8 characters is padded with '0' to 8, so the store
//     stays enciphered;
//   - a Boolean text that is neither "True" nor "False" reads as the caller's default;
//   - a non-empty "GameData" entry that yields no record at all (another device's key) is
//     logged and copied to <data-dir>/GameData.unreadable-<time> before the store starts
//     empty; an entry with damaged records (store_reader.h) loads its intact records,
//     names the lost ones and is copied to <data-dir>/GameData.damaged-<time>.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/save/save_keys.h"
#include "game/save/string_encryption.h"

// A map that keeps its keys in the order they were first set.
template <class V>
class OrderedEntries {
 public:
  using Entry = std::pair<std::string, V>;
  const V* Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // Replaces in place, or appends a new key; true when the key was new.
  template <class T>
  bool Set(std::string_view key, T&& value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].second = std::forward<T>(value);
      return false;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::forward<T>(value));
    return true;
  }
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

struct StoreReading;

class GameData {
 public:
  static constexpr std::string_view _key = "GameData";
  static constexpr std::string_view _bigDelimiter = "|*|";
  static constexpr std::string_view _smallDelimiter = "|#|";

  // Loads the store from the preferences entry. Each game scene's GameContext owns one.
  GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // ---- typed keys (save_keys.h): what game code uses ----
  int Get(const IntKey& k) const { return GetInt(k.name, k.defaultValue); }
  void Set(const IntKey& k, int value) { SetInt(k.name, value); }
  std::string Get(const TextKey& k) const { return GetString(k.name, k.defaultValue); }
  void Set(const TextKey& k, std::string_view value) { SetString(k.name, value); }
  bool Get(const BoolKey& k) const { return GetBool(k.name, k.defaultValue); }
  void Set(const BoolKey& k, bool value) { SetBool(k.name, value); }
  int Get(const IntKeyFamily& f, int n) const { return GetInt(f.Name(n), f.defaultValue); }
  void Set(const IntKeyFamily& f, int n, int value) { SetInt(f.Name(n), value); }
  bool Get(const BoolKeyFamily& f, int n) const { return GetBool(f.Name(n), f.defaultValue); }
  void Set(const BoolKeyFamily& f, int n, bool value) { SetBool(f.Name(n), value); }

  // ---- by stored name (tests, tools) ----

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  void SetBool(std::string_view key, bool value);
  bool GetBool2(std::string_view key, bool defauleValue = false) const;
  bool GetBool(std::string_view key, bool defauleValue = false) const;
  // Writes the whole store durably now (nothing while no setter has run yet).
  void Save();
  // Writes the store if a setter changed it since the last write; true when it wrote.
  bool Flush();
  bool dirty() const { return dirty_; }
  // How many times the store was written out (the benchmarks count durable writes).
  long long writes() const { return writes_; }

  // The plain time-stamp channel: the preferences entry named by `myTime`, not flushed.
  void SaveTime(std::string_view _myTime);
  std::string GetTime() const;
  std::string myTime = "myTime";

  // For the automation dump and tests.
  const std::vector<std::pair<std::string, int>>& IntEntries() const { return _dictIntData.entries(); }
  const std::vector<std::pair<std::string, std::string>>& StringEntries() const { return _dictStrData.entries(); }
  std::string SaveText() const;
  const std::string& encryptKey() const { return _encryptKey; }
  bool needSave() const { return _needSave; }

  // The cipher key for a device identifier: its first 8 characters, padded with '0'.
  static std::string EncryptKeyFor(std::string_view deviceId);

 private:
  void Load(std::string_view text);
  // Logs what the load dropped and keeps a recovery copy of the entry.
  void ReportDamage(const std::string& stored, const StoreReading& reading) const;
  void BuildSaveText(std::string& out) const;

  OrderedEntries<int> _dictIntData;
  OrderedEntries<std::string> _dictStrData;
  std::string _encryptKey;
  bool _needSave = false;
  bool dirty_ = false;     // changed since the last write
  long long writes_ = 0;
  std::string saveText_;  // reused between saves
  DesChain cipher_;       // keeps the cipher of the text before the first changed record
};
