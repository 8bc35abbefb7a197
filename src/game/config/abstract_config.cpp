/*
 * Turns configuration tables into JSON and back, and fills them from CSV text, without knowing the
 * record type: VisitRecord hands each field by name to a visitor that writes, reads or lists it.
 * An import goes from ImportCsv through resetData to the table's own reset. The load hook then
 * either saves the JSON form or reads the stored one and rebuilds the look-up dictionary. CSV
 * header and JSON members share the same field names, so renaming a field in a record's Reflect
 * changes both formats.
 */
#include "game/config/abstract_config.h"

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "game/config/csv.h"
#include "game/save/game_data.h"

using ojson = nlohmann::ordered_json;

namespace {

// Record fields are ints, texts and Booleans only; the visitors below pass over any other kind.
class ScalarVisitor : public engine::FieldVisitor {
 public:
  using engine::FieldVisitor::Field;
  void Field(const char*, engine::Vector2&) override {}
  void Field(const char*, engine::Vector3&) override {}
  void Field(const char*, engine::Quaternion&) override {}
  void Field(const char*, engine::Color&) override {}
  void FieldRef(const char*, engine::RefSlot&) override {}
  void FieldList(const char*, engine::ListSlot&) override {}
  void FieldStruct(const char*, engine::StructSlot&) override {}
  void FieldAsset(const char*, engine::AssetSlot&) override {}
};

// Builds one record's JSON object. The ordered JSON type keeps insertion order, so members follow
// the order of the record's Reflect; the default type would sort them by name.
class RecordWriter final : public ScalarVisitor {
 public:
  ojson out = ojson::object();
  void Field(const char* n, bool& v) override { out[n] = v; }
  void Field(const char* n, int& v) override { out[n] = v; }
  void Field(const char* n, float& v) override { out[n] = v; }
  void Field(const char* n, double& v) override { out[n] = v; }
  void Field(const char* n, std::string& v) override { out[n] = v; }
};

// Reads the members a record has; a missing member keeps the field's value, a member of
// the wrong kind is an error.
class RecordReader final : public ScalarVisitor {
 public:
  // Keeps a reference only, so the JSON record must outlive the reader.
  explicit RecordReader(const ojson& j) : in(j) {}
  const ojson& in;
  std::string error;
  void Field(const char* n, bool& v) override {
    // The kind is tested first because get throws on a mismatch. The void cast gives both arms of
    // the conditional the same type.
    if (auto* j = Find(n)) j->is_boolean() ? void(v = j->get<bool>()) : Bad(n);
  }
  void Field(const char* n, int& v) override {
    // Stricter than the float fields: 10 is accepted, 10.0 is an error, while a float field takes
    // either.
    if (auto* j = Find(n)) j->is_number_integer() ? void(v = j->get<int>()) : Bad(n);
  }
  void Field(const char* n, float& v) override {
    if (auto* j = Find(n)) j->is_number() ? void(v = j->get<float>()) : Bad(n);
  }
  void Field(const char* n, double& v) override {
    if (auto* j = Find(n)) j->is_number() ? void(v = j->get<double>()) : Bad(n);
  }
  void Field(const char* n, std::string& v) override {
    if (auto* j = Find(n)) j->is_string() ? void(v = j->get<std::string>()) : Bad(n);
  }

 private:
  const ojson* Find(const char* n) {
    auto it = in.find(n);
    return it == in.end() ? nullptr : &*it;
  }
  void Bad(const char* n) {
    // The first mismatch is kept and later ones in the same record are dropped.
    if (error.empty()) error = std::string("member \"") + n + "\" has the wrong type";
  }
};

// The header's names, for the message when they do not match the record's fields.
class NameLister final : public ScalarVisitor {
 public:
  std::vector<std::string> names;
  void Field(const char* n, bool&) override { names.emplace_back(n); }
  void Field(const char* n, int&) override { names.emplace_back(n); }
  void Field(const char* n, float&) override { names.emplace_back(n); }
  void Field(const char* n, double&) override { names.emplace_back(n); }
  void Field(const char* n, std::string&) override { names.emplace_back(n); }
};

}  // namespace

std::optional<std::string> ReadConfigCsv(const std::string& path) {
  auto text = engine::ReadAssetText(path + ".csv");
  if (!text) engine::Debug::LogError("configuration table " + path + ": " + engine::AssetPath(path + ".csv") + " is missing");
  return text;
}

void AbstractConfig::resetData(const ConfigRows& data) {
  isCreate = true;
  reset(data);
  isCreate = false;
}

std::string AbstractConfig::ToJson() {
  ojson list = ojson::array();
  const size_t n = RecordCount();
  for (size_t i = 0; i < n; ++i) {
    RecordWriter w;
    VisitRecord(i, w);
    list.push_back(std::move(w.out));
  }
  ojson doc = ojson::object();
  doc[listName()] = std::move(list);
  // Compact output on one line. The replace handler swaps invalid UTF-8 for the replacement
  // character, where the default would throw.
  return doc.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

bool AbstractConfig::FromJson(std::string_view json) {
  // With exceptions turned off, malformed text gives a discarded value, tested next.
  ojson doc = ojson::parse(json, nullptr, false);
  const char* what = nullptr;
  // The order matters: contains must come before the subscript, which would insert a null member
  // for an absent name.
  if (doc.is_discarded() || !doc.is_object()) what = "not a JSON object";
  else if (!doc.contains(listName()) || !doc[listName()].is_array()) what = "no record list";
  // Checked before the table is touched, so these failures need no restoring. A non-object record
  // would otherwise look like one with all its members missing.
  if (!what) {
    for (const ojson& r : doc[listName()])
      if (!r.is_object()) what = "a record is not an object";
  }
  if (what) {
    engine::Debug::LogError(std::string(key()) + ": the stored JSON form is unusable (" + what + "); the asset's records stay");
    return false;
  }
  // Keep the current records' form, so a bad member leaves the table as it was.
  const ojson before = ojson::parse(ToJson())[listName()];
  auto readAll = [this](const ojson& list) {
    // Emptying first makes every record a fresh default. Without it, a record lacking Score would
    // keep the 10 of the old record at that place instead of getting 0.
    ResizeRecords(0);
    ResizeRecords(list.size());
    std::string error;
    for (size_t i = 0; i < list.size(); ++i) {
      RecordReader r(list[i]);
      VisitRecord(i, r);
      // Reading continues after an error, but only the first is reported, with its record number.
      if (error.empty() && !r.error.empty()) error = "record " + std::to_string(i) + ": " + r.error;
    }
    return error;
  };
  if (std::string error = readAll(doc[listName()]); !error.empty()) {
    // The result is ignored because this form was just written from the same fields, so the kinds
    // match.
    readAll(before);
    engine::Debug::LogError(std::string(key()) + ": the stored JSON form is unusable (" + error + "); the asset's records stay");
    return false;
  }
  return true;
}

void AbstractConfig::SaveData() {
  if (store) store->SetString(key(), ToJson());
}

void AbstractConfig::OnLoad() {
  // A table without a store also takes this branch, where SaveData does nothing.
  if (!store || store->Get(save_keys::first) == 1) {
    SaveData();
    return;
  }
  // Nothing in the game writes "first"; this branch runs only when a person or a test sets
  // it to another value. The stored form replaces the asset's records when it is usable.
  FromJson(store->GetString(key()));
  // Needed even when the stored form was refused, since resizing the records drops the dictionary.
  initDict();
}

bool AbstractConfig::ImportCsv(std::string_view csvText, const std::string& fileName) {
  std::vector<CsvError> errors;
  std::vector<CsvRow> rows = ParseCsv(csvText, errors);
  for (const CsvError& e : errors)
    engine::Debug::LogError(fileName + ":" + std::to_string(e.line) + ": " + e.message + "; row skipped");
  ConfigRows data;
  if (!rows.empty()) {
    // The header names the record's fields in column order.
    ResizeRecords(1);
    // Field names can only be had by visiting a record, so one default record exists just for this
    // visit.
    NameLister names;
    VisitRecord(0, names);
    ResizeRecords(0);
    // A mismatch is logged but does not stop the import: cells are assigned by position, not by
    // header name.
    if (rows.front().cells != names.names) {
      std::string want;
      for (auto& n : names.names) want += (want.empty() ? "" : ",") + n;
      engine::Debug::LogError(fileName + ":" + std::to_string(rows.front().line) + ": the header should read " + want);
    }
    // Row 0 is the header.
    for (size_t i = 1; i < rows.size(); ++i) {
      const CsvRow& row = rows[i];
      // For LevelInfo, with three columns, rows of two or four cells are both skipped.
      if (static_cast<int>(row.cells.size()) != columns()) {
        engine::Debug::LogError(fileName + ":" + std::to_string(row.line) + ": " + std::to_string(row.cells.size()) +
                                " cells, but a " + recordName() + " row has " + std::to_string(columns()) + "; row skipped");
        continue;
      }
      data.push_back(row.cells);
    }
  } else {
    engine::Debug::LogError(fileName + ": no header row");
  }
  // Runs even with no usable rows, which leaves the table empty.
  resetData(data);
  return true;
}
