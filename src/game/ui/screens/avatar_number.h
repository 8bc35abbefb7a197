// The player's avatar as the screens show it: the stored "avatarID" text read strictly as
// one of the six avatars, 0 to 5. Anything else (empty, "-1" from a ranking log-in that
// gave none, "3x", "12") shows avatar 0, and is logged once.
#pragma once
#include <string_view>

namespace avatar_number {

inline constexpr int kAvatars = 6;
int FromStore(std::string_view text);

}  // namespace avatar_number
