/*
 * Looks up the profile and configuration tables through their global instances and turns table
 * text into numbers, with a null, false or fallback result when something is absent.
 */
#include "game/run/run_refs.h"

#include <cerrno>
#include <cstdlib>

UserData* Profile() { return UserData::Instance; }

const IncreaseSpeedInfo* SpeedStep(int index) {
  ConfigList* list = ConfigList::Instance;
  if (!list || !list->IncreaseSpeedConfig) return nullptr;
  return list->IncreaseSpeedConfig->GetInfo(index);
}

bool CheckpointLength(int level, int& number) {
  ConfigList* list = ConfigList::Instance;
  if (!list || !list->CheckpointConfig) return false;
  const CheckpointInfo* info = list->CheckpointConfig->GetInfo(level);
  // On failure number is left untouched, so the caller's earlier value survives.
  if (!info) return false;
  number = info->Number;
  return true;
}

float ParseDecimal(const std::string& text, float fallback) {
  const char* s = text.c_str();
  char* end = nullptr;
  // The conversion reports a value out of range through errno but never clears it, so an old error
  // would otherwise reject good text.
  errno = 0;
  float v = std::strtof(s, &end);
  // Only text with no leading number fails: "0.4x" gives 0.4, while "x" or an empty text gives the
  // fallback.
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

bool IsEndless() {
  // Without a profile the mode is the profile's initial one, endless.
  UserData* u = Profile();
  return !u || u->gameType == "Endless";
}
