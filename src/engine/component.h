// Components and behaviours.
//
// A Component is data attached to a GameObject (colliders, renderers, UI widgets).
// A Behaviour is a Component with the engine's lifecycle hooks:
//   Awake      once, the first time its object is active in the hierarchy
//   OnEnable   each time it becomes enabled and active
//   Start      once, before its first Update (at the next frame's start phase)
//   Update     each frame while enabled and active, after Start
//   LateUpdate each frame after the Updates, routines and animation
//   OnDisable  each time it stops being enabled and active (routines stop when the object
//              is deactivated, not when only the component is disabled)
//   OnDestroy  once when destroyed, if Awake ran
// Behaviours that do not override Update or LateUpdate cost nothing per frame; those that do
// not override OnTriggerEnter are told of no contact after the first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <array>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class FieldVisitor;
class Scene;

class Component : public Object {
 public:
  // Components live in blocks kept by size, so that the many components of one kind a scene
  // makes together (every spinning gem, every collider) lie side by side in memory and a
  // frame's pass over them reads memory in order instead of hopping over the whole heap.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  // The registered type name ("PlayerControl"), or "Component" for unregistered types.
  const char* TypeName() const;
  // Fields saved in prefabs, copied by Instantiate and shown in dumps.
  virtual void Reflect(FieldVisitor&) {}
  // Called after a prefab or clone has filled every field and resolved references.
  virtual void OnAfterLoad() {}
  // A message from outside (native call-backs, scripts) sent to the object by method name.
  // Return true when handled.
  virtual bool OnMessage(std::string_view /*method*/, std::string_view /*argument*/) { return false; }

 protected:
  friend class GameObject;
  friend class Scene;
  // Engine-internal: the object became active/inactive in the hierarchy.
  virtual void SetLive(bool /*live*/) {}
  virtual void DestroyHook() {}

 private:
  template <class T>
  friend T* ComponentCast(Component* c);
  friend class ComponentRegistry;
  // A small number for the component's concrete class: registered classes are numbered as
  // they register, others on first use.
  int ConcreteType() const {
    if (concreteType_ < 0) concreteType_ = ConcreteTypeOf(std::type_index(typeid(*this)));
    return concreteType_;
  }
  static int ConcreteTypeOf(std::type_index type);
  GameObject* gameObject_ = nullptr;
  mutable int concreteType_ = -1;
};

namespace detail {
// Whether concrete class number i converts to the target type: unknown until first asked,
// then answered once by dynamic_cast and kept. Fixed in size, so that a class first looked
// up late in a run costs no allocation; classes numbered beyond it are cast each time.
struct CastAnswers {
  static constexpr size_t kClasses = 512;
  CastAnswers() { answers.fill(-1); }
  std::array<int8_t, kClasses> answers;  // -1 unknown, 0 no, 1 yes
};
}  // namespace detail

// `dynamic_cast<T*>(c)` for the component types, without the run-time type walk and name
// compares on every call: the answer for each concrete class is worked out once. Not for
// use from more than one thread.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);
  } else {
    static detail::CastAnswers cache;
    auto type = static_cast<size_t>(c->ConcreteType());
    if (type >= detail::CastAnswers::kClasses) return dynamic_cast<T*>(c);
    int8_t& answer = cache.answers[type];
    if (answer < 0) answer = dynamic_cast<T*>(c) ? 1 : 0;
    return answer ? static_cast<T*>(c) : nullptr;
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return live_; }

  // Runs the routine at once up to its first wait; returns 0 when the object is inactive.
  CoroutineId StartCoroutine(Routine routine);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { wantsUpdate_ = false; }
  virtual void LateUpdate() { wantsLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) { wantsTrigger_ = false; }

 protected:
  void SetLive(bool live) override;
  void DestroyHook() override;

 private:
  friend class Scene;
  friend class Physics;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool wantsUpdate_ = true;
  bool wantsLateUpdate_ = true;
  bool wantsTrigger_ = true;
  bool destroyed_ = false;
  int updateIndex_ = -1;
  int lateIndex_ = -1;
  void GoLive();
  void GoDark(bool stopRoutines);
};

// Room in `list`, a list of the live components of one kind, for `existing` entries (how
// many of that kind exist), grown by doubling. Called as the components are made (at
// load), it lets one that comes to life late in a game join its list without allocating.
template <class List>
void KeepRoom(List& list, size_t existing) {
  if (list.capacity() < existing) list.reserve(existing > 2 * list.capacity() ? existing : 2 * list.capacity());
}

}  // namespace engine
