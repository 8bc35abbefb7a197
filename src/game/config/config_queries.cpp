/*
 * Answers look-ups in the scene's tables and converts text cells to numbers; a missing list, table
 * or record gives null or false, and unreadable text gives the caller's fallback.
 */
#include <cerrno>
#include <cstdlib>

#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/context/game_context.h"

const IncreaseSpeedInfo* ConfigQueries::SpeedStep(int index) const {
  ConfigList* list = ctx_.config();
  if (!list || !list->IncreaseSpeedConfig()) return nullptr;
  return list->IncreaseSpeedConfig()->GetInfo(index);
}

bool ConfigQueries::CheckpointLength(int level, int& number) const {
  ConfigList* list = ctx_.config();
  if (!list || !list->CheckpointConfig()) return false;
  const CheckpointInfo* info = list->CheckpointConfig()->GetInfo(level);
  // On failure `number` keeps the caller's value.
  if (!info) return false;
  number = info->Number;
  return true;
}

float ParseDecimal(const std::string& text, float fallback) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtof sets errno on a range error but never clears it, so an old error would force the
  // fallback.
  errno = 0;
  float v = std::strtof(s, &end);
  // Only the start must be numeric: "1.5x" gives 1.5, "x" the fallback.
  if (end == s || errno != 0) return fallback;
  return v;
}

int ParseWhole(const std::string& text, int fallback) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s || errno != 0) return fallback;
  return static_cast<int>(v);
}
