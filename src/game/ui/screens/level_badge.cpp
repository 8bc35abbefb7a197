/*
 * Turns scores and saved text into the numbers that pick a level or a picture.
 */
#include "game/ui/screens/level_badge.h"

#include <charconv>

#include "game/config/config_tables.h"
#include "game/ui/screens/avatar_number.h"

namespace level_badge {

int LevelOf(LevelConfig* table, int badgeCount, int score) {
  if (badgeCount <= 0) return 0;
  for (int i = 0; i < badgeCount; ++i) {
    const LevelInfo* row = table ? table->GetInfo(i) : nullptr;
    // The test is strict, so reaching a row's Score already passes it: with 20 and 50, a score of
    // 20 gives level 1.
    if (row && score < row->Score) return i;
  }
  return 6;
}

int DecimalOr(std::string_view text, int fallback) {
  int n = 0;
  // from_chars stops at the first character it cannot use, so the check of end is what refuses
  // "12a"; a number too large for int shows in ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
  return n;
}

int AvatarIndex(std::string_view text, int count) {
  const int n = avatar_number::FromStore(text);
  return n < count ? n : 0;
}

}  // namespace level_badge
