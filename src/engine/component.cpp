#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBlocks = false;  // the address checker sees each component as its own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBlocks = false;
#else
constexpr bool kBlocks = true;
#endif
#else
constexpr bool kBlocks = true;
#endif

// One heap of blocks per size (in steps of 16 bytes): a freed component's place is handed
// to the next one of its size; blocks are never given back, as the pools that reuse
// components keep theirs. Larger components go to the ordinary heap.
class ComponentHeap {
 public:
  static constexpr std::size_t kStep = 16, kLargest = 1024;
  static ComponentHeap& Get() {
    static auto* heap = new ComponentHeap;  // outlives every component destroyed at exit
    return *heap;
  }
  static bool Kept(std::size_t size) { return kBlocks && size <= kLargest; }
  void* Take(std::size_t size) {
    std::lock_guard lock(mutex_);
    Size& s = sizes_[(size + kStep - 1) / kStep];
    if (s.free) {
      Free* f = s.free;
      s.free = f->next;
      return f;
    }
    std::size_t bytes = (size + kStep - 1) / kStep * kStep;
    if (s.next + bytes > s.end) {
      std::size_t block = std::max<std::size_t>(64 * 1024, 64 * bytes);
      s.next = static_cast<char*>(::operator new(block));
      s.end = s.next + block;
    }
    void* p = s.next;
    s.next += bytes;
    return p;
  }
  void Give(void* p, std::size_t size) {
    std::lock_guard lock(mutex_);
    Size& s = sizes_[(size + kStep - 1) / kStep];
    s.free = new (p) Free{s.free};
  }

 private:
  struct Free {
    Free* next;
  };
  struct Size {
    char* next = nullptr;
    char* end = nullptr;
    Free* free = nullptr;
  };
  std::mutex mutex_;  // components are made on the main thread; the lock costs nothing there
  std::array<Size, kLargest / kStep + 1> sizes_{};
};
}  // namespace

void* Component::operator new(std::size_t size) {
  return ComponentHeap::Kept(size) ? ComponentHeap::Get().Take(size) : ::operator new(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (ComponentHeap::Kept(size))
    ComponentHeap::Get().Give(p, size);
  else
    ::operator delete(p, size);
}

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
