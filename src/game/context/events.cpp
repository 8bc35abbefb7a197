#include "game/context/events.h"

#include <algorithm>

#include "engine/log.h"

void EventDispatcher::Subscription::Reset() {
  if (auto owner = owner_.lock(); owner && id_) (*owner)->Remove(id_);
  owner_.reset();
  id_ = 0;
}

void EventDispatcher::Remove(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void EventDispatcher::Deliver() {
  size_t delivered = 0;
  // The two buffers swap, so a warm frame allocates nothing for its queue.
  while (!queue_.empty()) {
    std::swap(queue_, delivering_);
    for (auto& e : delivering_) {
      if (++delivered > 10000) {
        engine::Debug::LogError("EventDispatcher: more than 10000 events in one frame; the rest are dropped");
        queue_.clear();
        break;
      }
      e.deliver(*this, e.index);
    }
    delivering_.clear();
    if (delivered > 10000) break;
  }
  // Every event waiting has gone out (or was dropped): the lists keep their room.
  for (auto& w : waiting_)
    if (w) w->Clear();
}
