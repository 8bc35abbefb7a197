// The automation over the game: one session with every script command and dump section.
// The app installs it on its runner; nothing in the game knows it exists.
#pragma once
#include <memory>

#include "automation/session.h"

namespace automation {

// A session with everything below added.
std::unique_ptr<Session> Install(Host& host);

// frames, click, press, drag, key, native, clock, dump, screenshot; and the sections
// frame, time, timeScale, realtime, clock, seed, deviceId, scene, prefs, activeObjects,
// log, audio.
void AddBuiltinCommands(Session& s);
void AddBuiltinSections(Session& s);
// save (the decoded store), ads and analytics (the device bridge's record).
void AddGameSections(Session& s);
// start checkpoint|endless, autopilot on|off; ball, track, rivals, autopilot sections.
void AddRunCommands(Session& s);
// the ui section.
void AddUiCommands(Session& s);

}  // namespace automation
