// The scene: owner of every GameObject, and the frame loop.
//
// One frame, in order:
//   time (delta = step x time scale) -> web replies (Web::Poll) -> the world origin's shift,
//   physics and trigger events (these two only when delta > 0) -> pending Starts -> Update
//   -> routines waiting on a frame, seconds or a condition -> animation -> LateUpdate -> the
//   context's BeforeRender -> render -> end-of-frame routines -> deferred destruction.
// Input is written by the platform before the frame; rendering is the platform's too.
// Structural changes made while the scene walks a list (adding or removing behaviours,
// destroying objects) are safe: removals leave holes that are closed after the walk, and
// additions are seen from the next walk.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/world_origin.h"

namespace engine {

class Physics;

// A per-frame system the scene calls at a fixed phase (animation, trails, particles...).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void Run() = 0;
};
enum class FramePhase { Animation, AfterLateUpdate, Count };

// What a game attaches to a scene: one object per scene that the game's components find
// through their scene (the engine knows no game type). The scene owns it and drops it after
// every object of the scene is gone, so OnDestroy hooks may still use it.
class SceneContext {
 public:
  virtual ~SceneContext() = default;
  // Called every frame after LateUpdate and the late systems, just before the render phase:
  // the place for work that must be done before a frame is drawn (queued events, saving).
  virtual void BeforeRender() {}
  // Called by whoever ends the program or hears that the device pauses or goes to the
  // background (the platform runner), and before the scene is torn down.
  virtual void Suspend() {}
};

class Scene {
 public:
  explicit Scene(std::string name = "Game");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene game code talks to (Instantiate, Find...). Set by SetCurrent; one at a time.
  static Scene* Current();
  static void SetCurrent(Scene* scene);
  const std::string& name() const { return name_; }

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // An object that starts inactive (activeSelf false), for building trees before waking them.
  GameObject* CreateInactive(std::string name);
  // Destroyed at the end of the frame; children go with it.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  std::vector<GameObject*> Roots() const;
  size_t objectCount() const { return objects_.size(); }
  template <class F>
  void ForEachObject(F&& f) const {
    for (auto& o : objects_) f(*o);
  }

  // One whole frame of `step` seconds (unscaled); `render` runs at the render phase.
  void Tick(float step, const std::function<void()>& render = {});

  Physics& physics() { return *physics_; }
  // The floating origin (world_origin.h): game z = world z + origin().z().
  WorldOrigin& origin() { return origin_; }
  const WorldOrigin& origin() const { return origin_; }
  // The game's object for this scene (null until the game sets one). Setting replaces and
  // drops the previous one.
  SceneContext* context() const { return context_.get(); }
  void SetContext(std::unique_ptr<SceneContext> context);
  void AddSystem(FramePhase phase, FrameSystem* system);
  void RemoveSystem(FramePhase phase, FrameSystem* system);

  // Routine scheduling (Behaviour::StartCoroutine goes through here).
  CoroutineId StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(Behaviour& owner, CoroutineId id);
  void StopRoutines(Behaviour& owner);
  size_t runningRoutines() const;

 private:
  friend class GameObject;
  friend class Behaviour;
  void RegisterLive(Behaviour* b);
  void UnregisterLive(Behaviour* b);
  void ForgetBehaviour(Behaviour* b);
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunRoutines(bool endOfFrame);
  void Resume(RoutineEntry* e);
  void ReleaseEntry(RoutineEntry* e);
  void FlushDestroyed();
  void DeleteTree(GameObject* object);
  template <class L>
  static void Compact(L& list, bool& dirty, int Behaviour::*index);

  std::string name_;
  std::unique_ptr<SceneContext> context_;  // declared first: dropped after the objects
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unique_ptr<Physics> physics_;
  WorldOrigin origin_;
  std::vector<Behaviour*> starts_;
  std::vector<Behaviour*> updates_;
  std::vector<Behaviour*> lateUpdates_;
  bool updatesDirty_ = false;
  bool lateDirty_ = false;
  std::vector<FrameSystem*> systems_[static_cast<int>(FramePhase::Count)];
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // Routines, in the order they were started.
  std::vector<RoutineEntry*> routines_;
  std::deque<RoutineEntry> entryStore_;
  std::vector<RoutineEntry*> freeEntries_;
  CoroutineId nextRoutineId_ = 1;
  unsigned long long waitSeq_ = 1;
  bool routinesDirty_ = false;
  friend struct Routine::promise_type;
  friend struct RoutineAccess;
};

// Shorthands for the current scene, as game code writes them.
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace engine
