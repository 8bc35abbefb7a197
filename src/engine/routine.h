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
#include <functional>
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
struct WaitUntil {
  std::function<bool()> predicate;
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

    struct WaitAwaiter {
      RoutineEntry* entry;
      WaitKind kind;
      double amount;
      std::function<bool()> predicate;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> h) noexcept;
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame) { return {entry, WaitKind::NextFrame, 0, {}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {entry, WaitKind::EndOfFrame, 0, {}}; }
    WaitAwaiter await_transform(WaitForSeconds w) { return {entry, WaitKind::Seconds, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {entry, WaitKind::Realtime, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitUntil w) { return {entry, WaitKind::Until, 0, std::move(w.predicate)}; }

    struct ChildAwaiter {
      Handle child;  // owned: destroyed when the awaiting routine moves on or dies
      RoutineEntry* entry;
      ChildAwaiter(Handle c, RoutineEntry* e) : child(c), entry(e) {}
      ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})), entry(o.entry) {}
      ChildAwaiter(const ChildAwaiter&) = delete;
      ~ChildAwaiter() {
        if (child) child.destroy();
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
  std::function<bool()> predicate;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

}  // namespace engine
