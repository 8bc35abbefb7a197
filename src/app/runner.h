// Runs the game frame by frame on a platform, with the automation script language.
// The command line (app.cpp) and the integration tests both drive the game through it.
//
// Script commands, one per line, '#' starts a comment:
//   frames N                 run N frames
//   click NAME|PATH          pointer down on the active UI object's centre, then up (2 frames)
//   press NAME|PATH          pointer down only (1 frame; the next command releases it)
//   drag DX FRAMES           one finger: touch down, DX pixels over FRAMES frames, up
//   swipe X Y DX DY FRAMES   one finger that the interface sees too (touch and pointer), from
//                            layout point (X, Y) (720x1280, origin bottom-left) by (DX, DY)
//                            over FRAMES frames: pages scroll views as a finger would
//   key KEY                  a key pressed for one frame (W, A, D, S, Space, Escape, Back)
//   native METHOD [TEXT]     a call-back from the device side, delivered by method name
//   clock YYYY-MM-DDTHH:MM:SS  set the local clock
//   autopilot on|off, start checkpoint|endless   (added by the run subsystem)
//   dump FILE                write the state as JSON
//   screenshot FILE          write the last frame as PNG (window build)
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace engine {
class Scene;
}

namespace app {

struct RunnerOptions {
  uint64_t seed = 1;
  std::string dataDir;     // empty: the default data directory
  std::string firstScene;  // empty: "Loading" when it exists, else "Game"
  float step = 1.0f / 60;  // fixed frame step
};

class Runner {
 public:
  Runner(RunnerOptions options, std::unique_ptr<engine::Platform> platform);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Seeds, points the preferences at the data directory and builds the first scene.
  bool Start(std::string& error);
  void Frame();
  void Frames(int n);
  // Runs a whole script; on the first bad line returns false with "FILE:LINE: message".
  bool RunScript(const std::string& text, const std::string& fileName, std::string& error);
  // One command, already split into words.
  bool RunCommand(const std::vector<std::string>& words, std::string& error);
  std::string DumpJson() const;
  bool WriteDump(const std::string& path, std::string& error) const;
  bool quitRequested() const { return quit_; }
  engine::Platform& platform() { return *platform_; }
  engine::Scene* scene() const;

  static std::vector<std::string> SplitWords(const std::string& line);

 private:
  bool Click(const std::string& target, bool release, std::string& error);
  RunnerOptions options_;
  std::unique_ptr<engine::Platform> platform_;
  bool quit_ = false;
  bool pointerHeld_ = false;
};

}  // namespace app
