/*
 * Answers from the installed function if there is one, else from PlayerControl; no controller
 * counts as not running.
 */
#include "game/scenes/player_state.h"

#include "game/run/player_control.h"

namespace {
PlayerRunningFn g_source = nullptr;
}  // namespace

void SetPlayerRunningSource(PlayerRunningFn fn) { g_source = fn; }

bool PlayerRunning() {
  if (g_source) return g_source();
  PlayerControl* p = PlayerControl::Instance;
  return p && !p->death;
}
