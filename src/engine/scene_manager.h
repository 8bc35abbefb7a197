// Scenes by name: "Loading" and "Game" are scene files under assets/Scenes/. One scene is
// active at a time; switching replaces it between frames (the old one is torn down with
// its OnDisable/OnDestroy calls, then the new one is built and becomes current).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene.h"

namespace engine {

struct AsyncOperation {
  float progress = 0;               // rises to 0.9 while loading; 1 once active
  bool allowSceneActivation = true;  // false holds the new scene back at 0.9
  bool isDone = false;
};

struct SceneManager {
  // Builds `name` now and makes it the active scene (used at start-up).
  static Scene* LoadScene(std::string_view name);
  // Prepares `name` over the next frames; it becomes active after a frame in which
  // allowSceneActivation is true and progress has reached 0.9.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static Scene* Active();
  // Called by the frame loop after each frame: advances loads and performs switches.
  static void AfterFrame();
  static void Shutdown();
};

}  // namespace engine
