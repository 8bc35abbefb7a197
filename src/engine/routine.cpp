#include "engine/routine.h"

#include <new>

namespace engine {

namespace {
// Free frames by size class (64-byte steps); the first bytes of a free frame link it.
constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = 64;
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_free[kClasses] = {};
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = (size + kStep - 1) / kStep;
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = g_free[c]) {
    g_free[c] = f->next;
    return f;
  }
  return ::operator new(c * kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  std::size_t c = (size + kStep - 1) / kStep;
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = g_free[c];
  g_free[c] = f;
}

}  // namespace engine
