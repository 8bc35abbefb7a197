// The configuration tables' base: IConfig, AbstractConfig, and ConfigTable, the
// shared body of the seven tables (config_tables.h).
//
// A table is a data asset: its records come from rows of text cells authored in
// assets/<path>.csv (a header row naming the record's fields, then one row per record),
// imported with resetData -> reset -> Parse. Loading the asset runs the load hook, which
// writes the table's JSON form into the save store (SaveData) while the store's "first"
// reads 1, as it always does; the other branch reads the stored JSON back.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "game/config/config_records.h"
#include "game/save/game_data.h"

using ConfigRows = std::vector<ConfigRow>;

class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual void resetData(const ConfigRows& data) = 0;
};

class AbstractConfig : public IConfig {
 public:
  // True while the records are being built or refilled; never stored.
  bool isCreate = false;
  // "Config/RoleConfig" when loaded from assets/Config/RoleConfig.csv.
  std::string assetPath;
  // The save store the table is kept in (its scene's); null: the table is not saved.
  GameData* store = nullptr;

  // The authoring import: sets isCreate, calls reset with the rows, clears isCreate.
  void resetData(const ConfigRows& data) final;
  // The load hook, run once when the asset has been loaded (see the header comment).
  virtual void OnLoad();
  virtual void reset(const ConfigRows& data) = 0;

  // The table's name in the save store.
  virtual const char* key() const = 0;
  // The record list field's name, the one member of the JSON form ("_LevelInfo").
  virtual const char* listName() const = 0;
  virtual const char* recordName() const = 0;
  virtual int columns() const = 0;
  virtual size_t RecordCount() const = 0;
  virtual void VisitRecord(size_t i, engine::FieldVisitor& v) = 0;
  virtual void ResizeRecords(size_t n) = 0;

  // {"_LevelInfo":[{"Index":0,"Name":"…","Score":10},…]}: members in field order.
  std::string ToJson();
  // Replaces the records with those of a JSON form; false (logged, records untouched)
  // when `json` is not one.
  bool FromJson(std::string_view json);
  // Writes the JSON form under key() into the store (written out with the frame's flush).
  void SaveData();

  // Imports assets/<path>.csv: header check, malformed rows reported as "file:line: …"
  // and skipped, the rest through resetData. False when the file is missing.
  bool ImportCsv(std::string_view csvText, const std::string& fileName);

 protected:
  virtual void generalList() = 0;
  virtual void initDict() = 0;
};

template <class Self, class Info>
class ConfigTable : public AbstractConfig {
 public:
  using Record = Info;

  // The record whose Index equals `index`; null, with an error line, when there is none.
  Info* GetInfo(int index) {
    if (!_dict) initDict();
    // Tables numbered 0, 1, 2... in order (most of them) are read by place.
    if (index >= 0 && static_cast<size_t>(index) < _inOrder) return &records()[static_cast<size_t>(index)];
    auto it = _dict->find(index);
    if (it == _dict->end()) {
      engine::Debug::LogError(std::string(key()) + ": no record with Index " + std::to_string(index));
      return nullptr;
    }
    return &records()[it->second];
  }

  void reset(const ConfigRows& data) override {
    std::vector<Info>& list = records();
    list.clear();
    for (const ConfigRow& row : data) list.push_back(Info::Parse(row));
    _dict.reset();  // positions changed; rebuilt on the next look-up
  }

  const char* key() const override { return Self::kKey; }
  const char* listName() const override { return Self::kListName; }
  const char* recordName() const override { return Info::kName; }
  int columns() const override { return Info::kColumns; }
  size_t RecordCount() const override { return const_cast<ConfigTable*>(this)->records().size(); }
  void VisitRecord(size_t i, engine::FieldVisitor& v) override { records()[i].Reflect(v); }
  void ResizeRecords(size_t n) override {
    records().resize(n);
    _dict.reset();
  }

  // The asset at `path` ("Config/RoleConfig"), loaded once per process: its CSV imported
  // and its load hook run. Null, with an error line, when the file is missing.
  // `into` is the save store the table is kept in from now on.
  static std::shared_ptr<Self> LoadAsset(const std::string& path, GameData* into = nullptr) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
      if (into) it->second->store = into;
      return it->second;
    }
    auto text = ReadCsv(path);
    if (!text) return nullptr;
    auto table = std::make_shared<Self>();
    table->assetPath = path;
    table->store = into;
    table->ImportCsv(*text, path + ".csv");
    cache.emplace(path, table);
    table->OnLoad();
    return table;
  }
  // A table from CSV text, not cached and without the load hook (tests, tools).
  static std::shared_ptr<Self> FromCsv(std::string_view csvText, const std::string& fileName = "<memory>") {
    auto table = std::make_shared<Self>();
    table->ImportCsv(csvText, fileName);
    return table;
  }
  static void ClearCache() { Cache().clear(); }

  void Reflect(engine::FieldVisitor& v) { v.Field(Self::kListName, records()); }

 protected:
  void generalList() override {}
  void initDict() override {
    if (!_dict) _dict.emplace();
    _dict->clear();
    std::vector<Info>& list = records();
    // A later record with the same Index replaces an earlier one.
    for (size_t i = 0; i < list.size(); ++i) (*_dict)[list[i].Index] = i;
    _inOrder = 0;
    while (_inOrder < list.size() && list[_inOrder].Index == static_cast<int>(_inOrder) &&
           _dict->at(list[_inOrder].Index) == _inOrder)
      ++_inOrder;
  }

  std::vector<Info>& records() { return static_cast<Self*>(this)->list(); }

  // Index -> list position; absent until the first look-up or load.
  std::optional<std::unordered_map<int, size_t>> _dict;
  size_t _inOrder = 0;  // the first this many records have Index 0, 1, 2... (with the dictionary)

 private:
  static std::unordered_map<std::string, std::shared_ptr<Self>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Self>> cache;
    return cache;
  }
  static std::optional<std::string> ReadCsv(const std::string& path);
};

std::optional<std::string> ReadConfigCsv(const std::string& path);

template <class Self, class Info>
std::optional<std::string> ConfigTable<Self, Info>::ReadCsv(const std::string& path) {
  return ReadConfigCsv(path);
}
