// What the display effects need to know about the player's ball: whether a run is moving.
#pragma once

// True while the ball controller exists and its ball is alive (not dead or idle).
bool PlayerRunning();
// Replaces the lookup (tests drive the effects without a ball); null restores it.
using PlayerRunningFn = bool (*)();
void SetPlayerRunningSource(PlayerRunningFn fn);
