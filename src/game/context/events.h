// The game's typed events and the per-scene dispatcher that carries them.
//
// A component raises an event with `Enqueue`; every queued event is delivered, in the order
// raised, once per frame in the context's BeforeRender phase (after LateUpdate, before the
// frame is drawn and before the store is written). An event raised by a handler during
// delivery goes out in the same pass. `Trigger` calls the handlers at once, for the few
// call-backs whose order inside the frame matters (the run-start list).
//
// Handlers are held by `Subscription` tokens: dropping the token (a component's member,
// destroyed with it) leaves the list. A handler may subscribe or leave during delivery.
#pragma once
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/math.h"

// ---- the events ---------------------------------------------------------------------

// The ball took a speed step or a boost; `target` is the speed it now heads for.
struct BoostTaken {
  float target = 0;
};
// The run's per-run values went back to their start (PlayerControl.ReviveBack).
struct RunReset {};
// The run-start call-back: after each run start's PlayerControl.Revive (triggered, not queued).
struct RunStarted {};
// The ball took a pickup. `kind` is the pickup's tag ("Diamonds", "Pig", "speed", ...);
// `screen` is where the design shows its fly-in, in canvas units (pigs only).
struct PickupTaken {
  std::string kind;
  engine::Vector3 screen{};
};
// A rival went behind the ball (`overtaken` true) or passed it again (false).
struct RivalOvertaken {
  bool overtaken = true;
  int transcendNun = 0;  // the run's overtake count afterwards
};
// The ball died or passed its level; the run's result is decided.
struct RunEnded {
  int score = 0;     // PlayerControl.score
  int distance = 0;  // PlayerControl.score2
  bool levelPassed = false;
};
// The diamond balance changed (already saved in memory).
struct DiamondsChanged {
  int total = 0;
  int delta = 0;
};
// The local day rolled over since the last start or check (daily goals were reset).
struct DayRolledOver {};

// ---- the dispatcher -----------------------------------------------------------------

class EventDispatcher {
 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : owner_(std::move(o.owner_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        Reset();
        owner_ = std::move(o.owner_);
        id_ = std::exchange(o.id_, 0);
      }
      return *this;
    }
    ~Subscription() { Reset(); }
    void Reset();
    bool active() const { return id_ != 0 && !owner_.expired(); }

   private:
    friend class EventDispatcher;
    Subscription(std::weak_ptr<EventDispatcher*> owner, int id) : owner_(std::move(owner)), id_(id) {}
    std::weak_ptr<EventDispatcher*> owner_;
    int id_ = 0;
  };

  EventDispatcher() : self_(std::make_shared<EventDispatcher*>(this)) {
    queue_.reserve(64);
    delivering_.reserve(64);
    // The game's queued events have their lists from the start: the first boost or
    // overtake of a game, however late, allocates nothing.
    MakeWaiting<BoostTaken, RunReset, PickupTaken, RivalOvertaken, RunEnded, DiamondsChanged, DayRolledOver>();
  }
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  template <class E>
  [[nodiscard]] Subscription Subscribe(std::function<void(const E&)> handler) {
    int id = nextId_++;
    handlers_.push_back({id, std::type_index(typeid(E)),
                         std::make_shared<std::function<void(const void*)>>(
                             [h = std::move(handler)](const void* e) { h(*static_cast<const E*>(e)); })});
    return Subscription(self_, id);
  }
  // Queued: delivered at the next Deliver (the frame's BeforeRender phase). The event waits
  // in its type's own list, kept from frame to frame, so a warm game queues without
  // allocating.
  template <class E>
  void Enqueue(E event) {
    std::vector<E>& list = Waiting<E>();
    queue_.push_back({&DeliverOne<E>, list.size()});
    list.push_back(std::move(event));
  }
  // At once, to every handler of E in the order they subscribed.
  template <class E>
  void Trigger(const E& event) {
    const std::type_index type(typeid(E));
    // A handler may subscribe or leave: walk by id over a snapshot of the ids (on the stack
    // while there are few).
    int few[16];
    std::vector<int> many;
    int* ids = few;
    size_t count = 0;
    for (auto& h : handlers_)
      if (h.type == type) {
        if (count == std::size(few)) many.assign(few, few + count);
        if (count >= std::size(few)) many.push_back(h.id); else few[count] = h.id;
        ++count;
      }
    if (count > std::size(few)) ids = many.data();
    for (size_t i = 0; i < count; ++i)
      for (auto& h : handlers_)
        if (h.id == ids[i]) {
          auto fn = h.fn;  // the entry may move or leave while it runs
          (*fn)(&event);
          break;
        }
  }
  // Delivers every queued event, including those raised while delivering (at most
  // 10000 in one pass, so two handlers that raise each other's events cannot hang a frame).
  void Deliver();
  size_t queued() const { return queue_.size(); }

 private:
  struct Handler {
    int id;
    std::type_index type;
    std::shared_ptr<std::function<void(const void*)>> fn;
  };
  // One queued event: how to deliver it and where it waits in its type's list.
  struct Queued {
    void (*deliver)(EventDispatcher&, size_t);
    size_t index;
  };
  struct WaitingBase {
    virtual ~WaitingBase() = default;
    virtual void Clear() = 0;
  };
  template <class E>
  struct WaitingOf : WaitingBase {
    std::vector<E> list;
    void Clear() override { list.clear(); }
  };
  static int NextTypeSlot() {
    static int next = 0;
    return next++;
  }
  template <class E>
  std::vector<E>& Waiting() {
    static const int slot = NextTypeSlot();
    if (static_cast<size_t>(slot) >= waiting_.size()) waiting_.resize(static_cast<size_t>(slot) + 1);
    auto& w = waiting_[static_cast<size_t>(slot)];
    if (!w) {
      auto made = std::make_unique<WaitingOf<E>>();
      made->list.reserve(16);
      w = std::move(made);
    }
    return static_cast<WaitingOf<E>*>(w.get())->list;
  }
  template <class... E>
  void MakeWaiting() {
    (Waiting<E>(), ...);
  }
  template <class E>
  static void DeliverOne(EventDispatcher& d, size_t index) {
    // A copy: a handler may raise another E, which may move the list.
    E event = d.Waiting<E>()[index];
    d.Trigger(event);
  }
  void Remove(int id);
  std::vector<Handler> handlers_;
  std::vector<Queued> queue_;
  std::vector<Queued> delivering_;  // the batch being delivered
  std::vector<std::unique_ptr<WaitingBase>> waiting_;  // by event type
  std::shared_ptr<EventDispatcher*> self_;
  int nextId_ = 1;
};
