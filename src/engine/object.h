// Base of everything the scene owns, and the checked reference that everyone else holds.
//
// Ownership: Scene -> GameObject -> Component. Any other pointer to an object is a Ref<T>,
// which reads as null once its target has been destroyed (it watches the target's life
// token). Destroy() in game code is deferred to the end of the frame, so a Ref stays valid
// for the rest of the frame in which Destroy was called.
#pragma once
#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // Instance ids are unique for the life of the process and never reused.
  int GetInstanceID() const { return id_; }

 private:
  std::shared_ptr<LifeToken> token_;
  int id_ = NextId();
  static int NextId() {
    static int next = 0;
    return ++next;
  }
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->lifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a null or destroyed Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
