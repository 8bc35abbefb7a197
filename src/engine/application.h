// The application as game code asks it to end: Quit() asks the frame loop to stop after
// the current frame (the runner reads the request; the save is written as at any quit).
#pragma once

namespace engine {

struct Application {
  static inline bool quitRequested = false;
  // Whether every frame is drawn (a window shows the game); the headless game draws none,
  // so work that only keeps pictures current may wait until something reads its result.
  static inline bool drawsFrames = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
