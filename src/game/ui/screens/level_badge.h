// Player levels as the rankings and the level card show them: the level number of a best
// score, and an avatar number read from saved text.
#pragma once
#include <string_view>

class LevelConfig;

namespace level_badge {

// The first level i (0, 1, ... while i < badgeCount) whose `Score` is above `score`; 6 when
// the score reaches every one of them; 0 without badges. A row missing from the table
// counts as reached.
int LevelOf(LevelConfig* table, int badgeCount, int score);

// `text` read as a whole decimal integer, or `fallback` when it is not one.
int DecimalOr(std::string_view text, int fallback);

// The avatar number in `text` when it is one of the six avatars and below `count` (the
// pictures there are), else 0 (the first picture), read as the store's avatar numbers are
// (avatar_number.h): saved text from the ranking service or an old store may hold anything.
int AvatarIndex(std::string_view text, int count);

}  // namespace level_badge
