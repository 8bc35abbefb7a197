/*
 * Turns stored date text into an age in seconds, giving absent or unreadable text the age
 * kLongAgo.
 */
#include "game/ui/screens/stored_moment.h"

#include <set>

#include "engine/log.h"

namespace stored_moment {

int64_t SecondsSince(std::string_view key, const std::string& text, const engine::DateTime& now) {
  std::optional<engine::DateTime> then = engine::DateTime::Parse(text);
  if (!then && text.empty()) return kLongAgo;  // never written
  if (!then) {
    // The set lives as long as the process, so a second bad text under the same key is not logged.
    static std::set<std::string, std::less<>> logged;
    if (logged.insert(std::string(key)).second)
      engine::Debug::LogWarning(std::string(key) + ": stored moment \"" + text + "\" does not parse; taken as long ago");
    return kLongAgo;
  }
  int64_t d = now.ToUnixSeconds() - then->ToUnixSeconds();
  // A moment 100 seconds ahead of now also gives 100.
  return d < 0 ? -d : d;
}

std::string DateText(const engine::DateTime& d) { return d.ToString("yyyy-MM-dd"); }

}  // namespace stored_moment
