#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

int Component::ConcreteTypeOf(std::type_index type) {
  static std::unordered_map<std::type_index, int> numbers;
  auto [it, added] = numbers.try_emplace(type, static_cast<int>(numbers.size()));
  return it->second;
}

Transform& Component::transform() const { return gameObject_->transform(); }

const char* Component::TypeName() const { return ComponentRegistry::NameOf(*this); }

void Behaviour::SetLive(bool live) {
  if (live) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
      if (destroyed_ || !gameObject().activeInHierarchy()) return;
    }
    if (enabled_) GoLive();
  } else {
    GoDark(true);
  }
}

void Behaviour::GoLive() {
  if (live_ || destroyed_) return;
  live_ = true;
  gameObject().scene().RegisterLive(this);
  OnEnable();
}

void Behaviour::GoDark(bool stopRoutines) {
  if (!live_) return;
  live_ = false;
  gameObject().scene().UnregisterLive(this);
  OnDisable();
  if (stopRoutines) StopAllCoroutines();
}

void Behaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!awoken_ || !gameObject().activeInHierarchy()) return;
  if (on)
    GoLive();
  else
    GoDark(false);
}

void Behaviour::DestroyHook() {
  if (destroyed_) return;
  GoDark(true);
  destroyed_ = true;
  StopAllCoroutines();
  if (awoken_) OnDestroy();
  StopAllCoroutines();  // OnDestroy must not leave routines behind
  gameObject().scene().ForgetBehaviour(this);
}

CoroutineId Behaviour::StartCoroutine(Routine routine) {
  if (!live_ && !gameObject().activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + gameObject().name +
                    "' is inactive!");
    return 0;
  }
  return gameObject().scene().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineId id) { gameObject().scene().StopRoutine(*this, id); }
void Behaviour::StopAllCoroutines() { gameObject().scene().StopRoutines(*this); }

}  // namespace engine
