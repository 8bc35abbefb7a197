// The run's way into the profile and the configuration tables: one place that knows how
// they publish themselves, so the rest of the run reads design names only.
#pragma once
#include <string>

#include "game/config/config_list.h"
#include "game/save/user_data.h"

// The player profile, or null before it exists.
UserData* Profile();
// Row `index` of the speed table, or null when the table or the row is missing.
const IncreaseSpeedInfo* SpeedStep(int index);
// The length (`Number`) of checkpoint level `level`; false when the table or the row is missing.
bool CheckpointLength(int level, int& number);
// A decimal text as the tables hold it ("0.4"); `fallback` when it is not a number.
float ParseDecimal(const std::string& text, float fallback);
int ParseWhole(const std::string& text, int fallback);
// The profile's mode is endless (its `gameType` is "Endless", as it is before the profile exists).
bool IsEndless();
