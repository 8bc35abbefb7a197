// Fuzz target: the configuration tables' import, from CSV text (the authoring import) and
// from the stored JSON form. The first byte chooses the table and the form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "game/config/config_tables.h"

namespace {
template <class Table>
void Import(const std::string& text, bool json) {
  auto table = Table::FromCsv(json ? std::string() : text, "fuzz.csv");
  if (json) table->FromJson(text);
  // Whatever was imported writes out and reads back.
  const std::string out = table->ToJson();
  table->FromJson(out);
  for (size_t i = 0; i < table->RecordCount() && i < 4; ++i) table->GetInfo(static_cast<int>(i));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool json = data[0] & 0x80;
  switch (data[0] % 7) {
    case 0: Import<CheckpointConfig>(text, json); break;
    case 1: Import<IncreaseSpeedConfig>(text, json); break;
    case 2: Import<LevelConfig>(text, json); break;
    case 3: Import<LoginEveryDayConfig>(text, json); break;
    case 4: Import<RankingNameConfig>(text, json); break;
    case 5: Import<RoleConfig>(text, json); break;
    case 6: Import<TimeRewardConfig>(text, json); break;
  }
  engine::Debug::ClearRecent();
  return 0;
}
