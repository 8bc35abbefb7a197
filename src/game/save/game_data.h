// GameData: the game's only persistent store, a flat map of integers and texts
// by string key, written out whole, enciphered, on every change.
//
// Save text: records "type|#|key|#|value" joined by "|*|"; all integer records (type "1")
// first, then all text records (type "2"), each group in the order its keys first entered
// the map. The text is DES-CBC enciphered (StringEncryption) under the first 8 characters
// of the device identifier and kept, as Base64, in the preferences entry "GameData"; every
// setter rewrites it and saves the preferences durably (engine::PlayerPrefs::Save).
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

  // The single store, created and loaded on first access.
  static GameData& Instance();
  // Drops the store; the next Instance() loads it again from the preferences (tests, a
  // changed data directory, the automation's restart).
  static void ReleaseInstance();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  void SetBool(std::string_view key, bool value);
  bool GetBool2(std::string_view key, bool defauleValue = false) const;
  bool GetBool(std::string_view key, bool defauleValue = false) const;
  // Writes the whole store (nothing while no setter has run yet).
  void Save();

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
  GameData();
  void Load(std::string_view text);
  // Logs what the load dropped and keeps a recovery copy of the entry.
  void ReportDamage(const std::string& stored, const StoreReading& reading) const;
  void BuildSaveText(std::string& out) const;

  OrderedEntries<int> _dictIntData;
  OrderedEntries<std::string> _dictStrData;
  std::string _encryptKey;
  bool _needSave = false;
  std::string saveText_;  // reused between saves
  std::string cachedText_, cachedCipher_;  // the last text enciphered, and its cipher
  std::array<uint8_t, 8> cachedKeys_{};

  static std::unique_ptr<GameData> s_Instance;
};
