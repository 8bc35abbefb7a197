// Resumable routines: C++20 coroutines owned by the Behaviour that started them.
//
//   Routine Blink() {
//     while (true) { co_await WaitForSeconds{0.5f}; ... }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. Waits: NextFrame, WaitForSeconds (game time:
// frozen at time scale 0), WaitForSecondsRealtime, EndOfFrame, WaitUntil, and another
// Routine (co_await Child() runs it to its end). Frame, seconds and condition waits resume
// after the frame's Updates; EndOfFrame resumes after rendering. Stopping a routine
// destroys its frame (and those of the routines it awaits); stopping one that is running
// takes effect at its next wait. Nothing resumes on a destroyed or deactivated object.
#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

class Behaviour;
struct RoutineEntry;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
// Waits until a predicate holds. The predicate must be a named local of the routine
// (it lives in the routine's frame for as long as the wait):
//
//   auto ready = [this] { return loaded; };
//   co_await WaitUntil(ready);
//
// A temporary is refused at compile time: GCC 12 mishandles temporaries with destructors
// in a co_await expression when the routine is stopped while it waits there (it frees
// them twice), so nothing that owns memory may be a temporary of a wait.
class WaitUntil {
 public:
  template <class F>
  explicit WaitUntil(const F& predicate)
      : object_(&predicate), call_([](const void* o) { return static_cast<bool>((*static_cast<const F*>(o))()); }) {}
  template <class F>
    requires(!std::is_lvalue_reference_v<F>)
  WaitUntil(F&&) = delete;
  const void* object_;
  bool (*call_)(const void*);
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> parent;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    // Routine frames are recycled by size (one thread), so a game that keeps starting
    // routines stops going to the heap for them once it has warmed up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct WaitAwaiter {  // trivially destructible on purpose (see WaitUntil)
      RoutineEntry* entry;
      WaitKind kind;
      double amount;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> h) noexcept;
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame) { return {entry, WaitKind::NextFrame, 0}; }
    WaitAwaiter await_transform(EndOfFrame) { return {entry, WaitKind::EndOfFrame, 0}; }
    WaitAwaiter await_transform(WaitForSeconds w) { return {entry, WaitKind::Seconds, w.seconds}; }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {entry, WaitKind::Realtime, w.seconds}; }
    WaitAwaiter await_transform(WaitUntil w);

    struct ChildAwaiter {
      Handle child;  // owned: destroyed when the awaiting routine moves on or dies
      RoutineEntry* entry;
      ChildAwaiter(Handle c, RoutineEntry* e) : child(c), entry(e) {}
      ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})), entry(o.entry) {}
      ChildAwaiter(const ChildAwaiter&) = delete;
      ~ChildAwaiter() {
        if (child) child.destroy();
        child = {};  // a second destruction (see WaitUntil) finds nothing to free
      }
      bool await_ready() const noexcept { return !child; }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept;
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& c) { return ChildAwaiter(c.release(), entry); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

inline constexpr auto kNever = [] { return false; };

// Identifies a started routine; 0 is "none". Stopping a finished one does nothing.
using CoroutineId = unsigned long long;

struct RoutineEntry {
  Behaviour* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  CoroutineId id = 0;
  WaitKind kind = WaitKind::None;
  double until = 0;
  unsigned long long seq = 0;  // when the current wait began; a pass resumes only older waits
  int frame = 0;               // frame in which the current wait began
  WaitUntil predicate{kNever};
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

inline Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  entry->predicate = w;
  return {entry, WaitKind::Until, 0};
}

}  // namespace engine
