/*
 * Keeps a scene's objects, drives each frame and runs its coroutines. Tick advances the clocks,
 * then walks flat lists of behaviours that RegisterLive fills and UnregisterLive blanks out;
 * Compact closes the holes once a walk is over. A routine lives in a pooled RoutineEntry: its
 * awaiters record there what it waits for, RunRoutines tests that record, and Resume continues the
 * innermost suspended coroutine. Destroy only queues, and FlushDestroyed does the deletion as the
 * last step of Tick.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/web.h"

namespace engine {

namespace {
Scene* g_current = nullptr;
unsigned long long g_waitSeq = 1;
}  // namespace

// ---- routines: awaiters ------------------------------------------------------------

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
  entry->leaf = h;
  entry->kind = kind;
  entry->seq = g_waitSeq++;
  entry->frame = Time::frameCount;
  // The deadline is absolute: a 0.5 second wait begun at Time::time 10 gives until = 10.5. Seconds
  // uses the scaled clock and Realtime the unscaled one; the other kinds leave until alone.
  if (kind == WaitKind::Seconds)
    entry->until = Time::time + amount;
  else if (kind == WaitKind::Realtime)
    entry->until = Time::realtimeSinceStartup + amount;
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
  Handle c = child;
  // The child needs its entry before it runs, because its own waits copy that pointer from the
  // promise. Returning its handle starts it at once, without nesting a resume() call.
  c.promise().entry = entry;
  c.promise().parent = parent;
  entry->leaf = c;
  entry->kind = WaitKind::Child;
  return c;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A finished child hands control straight back to the routine awaiting it; the parent's
  // ChildAwaiter frees the child's frame later. With no parent the root has ended, and the no-op
  // handle returns control to Resume, which sees done and releases the entry.
  if (p.parent) {
    p.entry->leaf = p.parent;
    return p.parent;
  }
  p.entry->done = true;
  p.entry->kind = WaitKind::None;
  return std::noop_coroutine();
}

// ---- scene -------------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)), physics_(std::make_unique<Physics>()) {
  updates_.reserve(1024);
  lateUpdates_.reserve(256);
  starts_.reserve(256);
  routines_.reserve(256);
}

Scene::~Scene() {
  if (context_) context_->Suspend();
  physics_->TearDown();  // its lists would otherwise be kept up for every collider that goes
  // Tear down every root; behaviours get OnDisable and OnDestroy as usual.
  for (GameObject* root : Roots()) DestroyImmediate(root);
  objects_.clear();
  for (RoutineEntry* e : routines_)
    if (e && e->root) e->root.destroy();
  if (g_current == this) g_current = nullptr;
  context_.reset();
}

void Scene::SetContext(std::unique_ptr<SceneContext> context) { context_ = std::move(context); }

Scene* Scene::Current() { return g_current; }
void Scene::SetCurrent(Scene* scene) { g_current = scene; }

GameObject* Scene::CreateGameObject(std::string n, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(n)));
  GameObject* o = owned.get();
  o->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->transform_.dirty_ = true;
  }
  o->PropagateActive();
  return o;
}

GameObject* Scene::CreateInactive(std::string n) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(n)));
  GameObject* o = owned.get();
  o->activeSelf_ = false;
  o->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  return o;
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (!o->transform_.parent_) roots.push_back(o.get());
  return roots;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  destroyQueue_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (component) componentDestroyQueue_.push_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
  if (!object) return;
  object->pendingDestroy_ = true;
  // Disable the subtree first (OnDisable parent first), then OnDestroy children first.
  object->activeSelf_ = false;
  object->PropagateActive();
  DeleteTree(object);
}

void Scene::DeleteTree(GameObject* object) {
  // Each call unlinks its object from the parent's children_, which shortens this list and ends
  // the loop.
  while (!object->transform_.children_.empty()) {
    GameObject* child = &object->transform_.children_.back()->gameObject();
    child->pendingDestroy_ = true;
    DeleteTree(child);
  }
  for (auto& c : object->components_) c->DestroyHook();
  if (Transform* p = object->transform_.parent_) {
    auto& sib = p->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &object->transform_));
    object->transform_.parent_ = nullptr;
  }
  // Read the index only now, since deleting children can move this object. With five objects, the
  // parent in slot 4 and its child in slot 1, the child's removal moves the parent to slot 1.
  // Filling the gap with the last object makes removal from objects_ constant time, but does not
  // keep creation order.
  size_t i = object->sceneIndex_;
  std::unique_ptr<GameObject> dying = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->sceneIndex_ = i;
  }
  objects_.pop_back();
  // `dying` goes out of scope here: its components and life tokens with it.
}

void Scene::DestroyImmediate(Component* component) {
  if (!component) return;
  GameObject& o = component->gameObject();
  component->DestroyHook();
  auto& list = o.components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == component) {
      list.erase(it);
      break;
    }
}

void Scene::FlushDestroyed() {
  if (!componentDestroyQueue_.empty()) {
    // With the queue swapped out, a component queued by a hook during this loop waits for the next
    // flush, and the vector being walked does not change.
    std::vector<Component*> queue;
    queue.swap(componentDestroyQueue_);
    // A component may have gone with its object already; check it still exists.
    for (Component* c : queue) {
      bool found = false;
      for (auto& o : objects_) {
        for (auto& oc : o->components_)
          if (oc.get() == c) found = true;
        if (found) break;
      }
      if (found) DestroyImmediate(c);
    }
  }
  while (!destroyQueue_.empty()) {
    GameObject* o = destroyQueue_.back();
    destroyQueue_.pop_back();
    // Skip objects already deleted with a destroyed parent.
    bool alive = o->sceneIndex_ < objects_.size() && objects_[o->sceneIndex_].get() == o;
    if (alive) DestroyImmediate(o);
  }
}

void Scene::RegisterLive(Behaviour* b) {
  // A behaviour switched off and on before its Start can be listed twice; RunStarts checks
  // started_, so Start still runs once. An index below 0 means the behaviour is not in that list.
  if (!b->started_) starts_.push_back(b);
  if (b->wantsUpdate_ && b->updateIndex_ < 0) {
    b->updateIndex_ = static_cast<int>(updates_.size());
    updates_.push_back(b);
  }
  if (b->wantsLateUpdate_ && b->lateIndex_ < 0) {
    b->lateIndex_ = static_cast<int>(lateUpdates_.size());
    lateUpdates_.push_back(b);
  }
}

void Scene::UnregisterLive(Behaviour* b) {
  if (b->updateIndex_ >= 0) {
    // Blank the slot rather than erase it: erasing would shift later entries under a running walk
    // and make their stored indexes wrong.
    updates_[static_cast<size_t>(b->updateIndex_)] = nullptr;
    b->updateIndex_ = -1;
    updatesDirty_ = true;
  }
  if (b->lateIndex_ >= 0) {
    lateUpdates_[static_cast<size_t>(b->lateIndex_)] = nullptr;
    b->lateIndex_ = -1;
    lateDirty_ = true;
  }
}

void Scene::ForgetBehaviour(Behaviour* b) {
  UnregisterLive(b);
  for (auto& s : starts_)
    if (s == b) s = nullptr;
}

template <class L>
void Scene::Compact(L& list, bool& dirty, int Behaviour::*index) {
  if (!dirty) return;
  // Order is kept: [A, null, B, null, C] becomes [A, B, C], with B's index going from 2 to 1 and
  // C's from 4 to 2.
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    if (!list[r]) continue;
    list[w] = list[r];
    list[w]->*index = static_cast<int>(w);
    ++w;
  }
  list.resize(w);
  dirty = false;
}

void Scene::RunStarts() {
  // Starts may enable more behaviours; those are started in this same pass.
  for (size_t i = 0; i < starts_.size(); ++i) {
    Behaviour* b = starts_[i];
    if (!b || b->started_ || !b->live_) continue;
    // Set before the call, so a behaviour registered again from inside its own Start is not queued
    // a second time.
    b->started_ = true;
    b->Start();
  }
  starts_.clear();
}

void Scene::RunUpdates() {
  // The count is fixed here, so behaviours added by an Update are left for the next frame. The
  // list can grow or gain holes during the walk but does not shrink until Compact.
  size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i) {
    // Behaviours lie all over the heap: ask for the ones a little ahead early.
    if (i + 8 < n && updates_[i + 8]) __builtin_prefetch(updates_[i + 8]);
    Behaviour* b = updates_[i];
    if (!b || !b->started_) continue;
    b->Update();
    if (!b->wantsUpdate_ && b->updateIndex_ >= 0) {
      updates_[static_cast<size_t>(b->updateIndex_)] = nullptr;
      b->updateIndex_ = -1;
      updatesDirty_ = true;
    }
  }
  Compact(updates_, updatesDirty_, &Behaviour::updateIndex_);
}

void Scene::RunLateUpdates() {
  size_t n = lateUpdates_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = lateUpdates_[i];
    if (!b || !b->started_) continue;
    b->LateUpdate();
    if (!b->wantsLateUpdate_ && b->lateIndex_ >= 0) {
      lateUpdates_[static_cast<size_t>(b->lateIndex_)] = nullptr;
      b->lateIndex_ = -1;
      lateDirty_ = true;
    }
  }
  Compact(lateUpdates_, lateDirty_, &Behaviour::lateIndex_);
}

void Scene::AddSystem(FramePhase phase, FrameSystem* system) {
  auto& list = systems_[static_cast<int>(phase)];
  if (std::find(list.begin(), list.end(), system) == list.end()) list.push_back(system);
}

void Scene::RemoveSystem(FramePhase phase, FrameSystem* system) {
  auto& list = systems_[static_cast<int>(phase)];
  list.erase(std::remove(list.begin(), list.end(), system), list.end());
}

void Scene::Tick(float step, const std::function<void()>& render) {
  Time::frameCount += 1;
  Time::unscaledDeltaTime = step;
  // With step 0.02 and timeScale 0.5, game time moves 0.01 and the unscaled clocks 0.02. At scale
  // 0 physics is skipped, but Updates and routines still run.
  Time::deltaTime = step * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::unscaledTime += step;
  Time::realtimeSinceStartup += step;

  Web::Poll();  // replies that arrived, and the callbacks and waits they end
  if (Time::deltaTime > 0) {
    origin_.Frame(*this);  // before anything in the frame moves, collides or casts a ray
    physics_->Step();
  }
  RunStarts();
  RunUpdates();
  RunRoutines(false);
  for (size_t i = 0; i < systems_[static_cast<int>(FramePhase::Animation)].size(); ++i)
    systems_[static_cast<int>(FramePhase::Animation)][i]->Run();
  RunLateUpdates();
  for (size_t i = 0; i < systems_[static_cast<int>(FramePhase::AfterLateUpdate)].size(); ++i)
    systems_[static_cast<int>(FramePhase::AfterLateUpdate)][i]->Run();
  UpdateRenderEffects(Time::deltaTime);
  if (context_) context_->BeforeRender();
  if (render) render();
  RunRoutines(true);
  // Last, so objects queued for destruction are still there for rendering and the end-of-frame
  // routines.
  FlushDestroyed();
}

// ---- routines: scheduling ----------------------------------------------------------

CoroutineId Scene::StartRoutine(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return 0;
  RoutineEntry* e;
  if (!freeEntries_.empty()) {
    e = freeEntries_.back();
    freeEntries_.pop_back();
    *e = RoutineEntry{};
  } else {
    // A deque does not move its elements when it grows at the end, so entry pointers held by
    // promises and routines_ stay valid.
    entryStore_.emplace_back();
    e = &entryStore_.back();
  }
  e->owner = &owner;
  e->root = routine.release();
  e->root.promise().entry = e;
  e->leaf = e->root;
  e->id = nextRoutineId_++;
  e->kind = WaitKind::None;
  routines_.push_back(e);
  // Copied first: a routine that ends without waiting is released inside Resume, and its entry
  // returns to the pool.
  CoroutineId id = e->id;
  Resume(e);
  return id;
}

void Scene::Resume(RoutineEntry* e) {
  e->running = true;
  e->kind = WaitKind::None;
  // The old predicate points at a local of the routine, which may be gone once it runs on.
  e->predicate = WaitUntil(kNever);
  e->leaf.resume();
  e->running = false;
  if (e->done || e->stopRequested) ReleaseEntry(e);
}

void Scene::ReleaseEntry(RoutineEntry* e) {
  if (e->running) {  // stopped from inside itself: finish at its next wait
    e->stopRequested = true;
    return;
  }
  if (e->root) e->root.destroy();
  e->root = {};
  e->leaf = {};
  e->predicate = WaitUntil(kNever);
  e->owner = nullptr;
  e->done = true;
  // Slots are blanked, not erased, since RunRoutines or StopRoutines may be walking the list;
  // RunRoutines closes the gaps when its pass ends.
  for (auto& slot : routines_)
    if (slot == e) slot = nullptr;
  routinesDirty_ = true;
  freeEntries_.push_back(e);
}

void Scene::StopRoutine(Behaviour& owner, CoroutineId id) {
  if (id == 0) return;
  for (RoutineEntry* e : routines_)
    if (e && e->owner == &owner && e->id == id && !e->done) {
      ReleaseEntry(e);
      return;
    }
}

void Scene::StopRoutines(Behaviour& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry* e = routines_[i];
    if (e && e->owner == &owner && !e->done) ReleaseEntry(e);
  }
}

size_t Scene::runningRoutines() const {
  size_t n = 0;
  for (RoutineEntry* e : routines_)
    if (e && !e->done) ++n;
  return n;
}

void Scene::RunRoutines(bool endOfFrame) {
  // Waits stamped from here on are left for a later pass: with passStart 50, seq 49 can resume and
  // seq 50 cannot.
  unsigned long long passStart = g_waitSeq;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i];
    if (!e || e->done || e->running || e->stopRequested || e->seq >= passStart) continue;
    bool ready = false;
    // A wait begun in frame 7 is ready in frame 8 at the earliest, even for zero seconds.
    // EndOfFrame is exempt, so one begun in an Update of frame 7 ends in frame 7.
    bool later = e->frame < Time::frameCount;  // waits other than end-of-frame begin next frame
    switch (e->kind) {
      case WaitKind::NextFrame: ready = !endOfFrame && later; break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Seconds: ready = !endOfFrame && later && Time::time >= e->until; break;
      case WaitKind::Realtime: ready = !endOfFrame && later && Time::realtimeSinceStartup >= e->until; break;
      case WaitKind::Until: ready = !endOfFrame && later && e->predicate.call_(e->predicate.object_); break;
      default: break;
    }
    // The predicate is game code and may have stopped this very routine, so the slot is checked
    // again.
    if (ready && routines_[i] == e && !e->done) Resume(e);
  }
  if (routinesDirty_) {
    routines_.erase(std::remove(routines_.begin(), routines_.end(), nullptr), routines_.end());
    routinesDirty_ = false;
  }
}

void Destroy(GameObject* object) {
  if (object) object->scene().Destroy(object);
}
void Destroy(Component* component) {
  if (component) component->gameObject().scene().Destroy(component);
}

}  // namespace engine
