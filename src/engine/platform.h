// What a backend gives the game loop: input before each frame, drawing at the render
// phase, screenshots. The headless backend and the desktop window both implement it.
#pragma once
#include <string>

namespace engine {

class Scene;

class Platform {
 public:
  virtual ~Platform() = default;
  // Reads events and fills Input::state(); false when the player closed the window.
  virtual bool PollEvents() = 0;
  virtual void Render(Scene& scene) = 0;
  // Writes the last drawn frame as PNG; false with a message when it cannot.
  virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
  virtual bool HasWindow() const = 0;
  // Seconds to wait after a frame to hold the target frame rate (0 for headless).
  virtual void Present() {}
};

}  // namespace engine
