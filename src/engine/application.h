// The application as game code asks it to end: Quit() asks the frame loop to stop after
// the current frame (the runner reads the request; the save is written as at any quit).
#pragma once

namespace engine {

struct Application {
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
