// Seconds between a moment the store holds as text (the red packet's "ReceiveTime", the
// day's "adShowTime") and now, as the daily rewards count them: the absolute difference,
// whole seconds. A text that does not parse counts as long ago, so whatever waits on it is
// over; it is logged once per key and the next write of the key replaces it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/clock.h"

namespace stored_moment {

// Long enough for every wait of the game to be over.
inline constexpr int64_t kLongAgo = 10LL * 365 * 86400;

int64_t SecondsSince(std::string_view key, const std::string& text, const engine::DateTime& now);

// "yyyy-MM-dd" of `d`, the form the paid log-in dates are kept in.
std::string DateText(const engine::DateTime& d);

}  // namespace stored_moment
