// The desktop game: an SDL2 window with an OpenGL ES 3.0 renderer (a desktop GL 3.3 core
// context with the same shaders where ES is not offered), SDL_mixer sound and mouse,
// touch and keyboard input. This header is all the rest of the program sees of it: no
// SDL or GL types cross it.
#pragma once
#include <memory>
#include <string>

#include "engine/platform.h"

namespace backend {

struct WindowOptions {
  int width = 540;  // portrait phone shape; the window is resizable and F11 goes full screen
  int height = 960;
  bool vsync = true;    // false: no waiting at all between frames (benchmarks)
  bool hidden = false;  // an off-screen window (tests)
  bool audio = true;    // false: no sound device, clips are only recorded
  // Frames are drawn off-screen and copied to the window, so that screenshots can read the
  // last one after it is shown (scripts, tests). Without, they are drawn straight into the
  // window (a full-screen copy less a frame) and screenshots are refused.
  bool keepFrames = false;
  // The scene shown first: its UI pictures are decoded while the window opens.
  std::string firstScene;
  // Where linked shader programs are kept between runs (under the data directory); empty:
  // built anew every start.
  std::string shaderCacheDir;
};

// The window platform, or null with `error` set (no display, no usable GL context).
std::unique_ptr<engine::Platform> CreateSdlPlatform(const WindowOptions& options, std::string& error);

}  // namespace backend
