/*
 * Owns the active scene and at most one pending load, each in a file-level pointer. A direct load
 * builds at once, while an async one is only recorded and then counted forward by AfterFrame,
 * which makes the switch. Both ways end in Build.
 */
#include "engine/scene_manager.h"

#include "engine/log.h"
#include "engine/prefab.h"

namespace engine {

namespace {
std::unique_ptr<Scene> g_active;
struct PendingLoad {
  std::string name;
  std::shared_ptr<AsyncOperation> op;
  int frames = 0;
};
std::unique_ptr<PendingLoad> g_pending;
constexpr int kLoadFrames = 20;  // a short visible climb of the progress label

Scene* Build(std::string_view name) {
  g_active.reset();  // tear down the old scene first
  g_active = std::make_unique<Scene>(std::string(name));
  // LoadSceneFile is given only a path, so the new scene is made current before it runs.
  Scene::SetCurrent(g_active.get());
  auto roots = LoadSceneFile("Scenes/" + std::string(name));
  if (roots.empty()) Debug::LogError("scene \"" + std::string(name) + "\" has no objects");
  return g_active.get();
}
}  // namespace

Scene* SceneManager::LoadScene(std::string_view name) {
  g_pending.reset();
  return Build(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  g_pending = std::make_unique<PendingLoad>();
  g_pending->name = std::string(name);
  g_pending->op = std::make_shared<AsyncOperation>();
  return g_pending->op;
}

Scene* SceneManager::Active() { return g_active.get(); }

void SceneManager::AfterFrame() {
  if (!g_pending) return;
  PendingLoad& p = *g_pending;
  if (p.frames < kLoadFrames) {
    ++p.frames;
    // Call 10 of 20 gives 0.45. Call 20 reaches 0.9 and returns, so the switch comes at call 21 at
    // the earliest.
    p.op->progress = 0.9f * static_cast<float>(p.frames) / kLoadFrames;
    return;
  }
  p.op->progress = 0.9f;
  if (!p.op->allowSceneActivation) return;
  // p dies with g_pending, so operation and name are copied out first. Clearing before Build keeps
  // a load requested during the build.
  auto op = p.op;
  std::string name = p.name;
  g_pending.reset();
  Build(name);
  op->progress = 1;
  op->isDone = true;
}

void SceneManager::Shutdown() {
  g_pending.reset();
  g_active.reset();
  Scene::SetCurrent(nullptr);
}

}  // namespace engine
