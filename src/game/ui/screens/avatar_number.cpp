/*
 * Turns stored avatar text into a number that can be shown, falling back to 0.
 */
#include "game/ui/screens/avatar_number.h"

#include <string>

#include "engine/log.h"
#include "ranking/wire.h"

namespace avatar_number {

int FromStore(std::string_view text) {
  if (std::optional<int> n = ranking::ParseAvatarID(text)) return *n;
  static bool logged = false;
  // One flag serves all texts, so a second, different bad value is not logged.
  if (!logged) {
    logged = true;
    engine::Debug::LogWarning("avatarID \"" + std::string(text) + "\" is not an avatar number; avatar 0 shown");
  }
  return 0;
}

}  // namespace avatar_number
