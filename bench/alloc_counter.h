// Counts heap allocations by replacing the global operator new. Include this in exactly
// one file of a benchmark program.
//
// It can also tell where the allocations come from: between AllocSites::Start() and
// AllocSites::Stop() every allocation's call stack is kept (in a fixed table, so keeping
// it allocates nothing) and AllocSites::Print() writes the stacks that allocated most.
// Names need the program linked with -rdynamic (the benchmarks are).
#pragma once
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

inline std::atomic<long long> g_allocations{0};

namespace AllocSites {
constexpr int kDepth = 32;
constexpr int kSlots = 4096;
struct Site {
  unsigned long long hash = 0;
  long long count = 0;
  long long bytes = 0;
  int depth = 0;
  void* frames[kDepth] = {};
};
inline Site g_sites[kSlots];
inline std::atomic<bool> g_on{false};
inline long long g_lost = 0;
inline thread_local bool t_inside = false;

inline void Record(std::size_t n) {
  if (t_inside) return;
  t_inside = true;
  void* frames[kDepth + 2];
  int depth = backtrace(frames, kDepth + 2) - 2;  // leaves out Record and operator new
  if (depth > 0) {
    unsigned long long h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<unsigned long long>(frames[i + 2])) * 1099511628211ull;
    for (int probe = 0; probe < kSlots; ++probe) {
      Site& s = g_sites[(h + static_cast<unsigned long long>(probe)) % kSlots];
      if (s.count == 0) {
        s.hash = h;
        s.depth = depth;
        std::memcpy(s.frames, frames + 2, sizeof(void*) * static_cast<std::size_t>(depth));
      }
      if (s.hash == h) {
        ++s.count;
        s.bytes += static_cast<long long>(n);
        t_inside = false;
        return;
      }
    }
    ++g_lost;
  }
  t_inside = false;
}

// Starts keeping stacks afresh (what an earlier Start kept is dropped).
inline void Start() {
  for (Site& s : g_sites) s = Site{};
  g_lost = 0;
  void* warm[2];
  backtrace(warm, 2);  // the first call loads the unwinder, which allocates
  g_on = true;
}
inline void Stop() { g_on = false; }

// The `top` stacks that allocated most often, each frame by name where the program has it.
inline void Print(int top, std::FILE* out = stderr) {
  Stop();
  Site* order[kSlots];
  int used = 0;
  long long total = 0;
  for (Site& s : g_sites)
    if (s.count) {
      order[used++] = &s;
      total += s.count;
    }
  std::sort(order, order + used, [](const Site* a, const Site* b) { return a->count > b->count; });
  std::fprintf(out, "allocation sites: %lld allocations from %d call stacks%s\n", total, used,
               g_lost ? " (some stacks not kept: table full)" : "");
  for (int i = 0; i < used && i < top; ++i) {
    const Site& s = *order[i];
    std::fprintf(out, "#%d: %lld allocations, %lld bytes\n", i + 1, s.count, s.bytes);
    char** names = backtrace_symbols(s.frames, s.depth);
    std::fprintf(out, "   ");
    for (int f = 0; f < s.depth; ++f) {
      const char* line = names ? names[f] : "?";
      // "program(mangled+0x12) [0x...]": the function's name without its parameters.
      const char* open = std::strchr(line, '(');
      const char* plus = open ? std::strchr(open, '+') : nullptr;
      char name[512] = "?";
      if (open && plus && plus > open + 1) {
        std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(plus - open - 1), sizeof name - 1);
        std::memcpy(name, open + 1, len);
        name[len] = 0;
        int status = 0;
        if (char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status)) {
          if (status == 0) {
            // Cut the parameter list: the last '(' at template depth 0.
            int depth = 0;
            char* cut = nullptr;
            for (char* c = plain; *c; ++c) {
              if (*c == '<') ++depth;
              if (*c == '>') --depth;
              if (*c == '(' && depth == 0 && c != plain) cut = c;
            }
            if (cut) *cut = 0;
            std::snprintf(name, sizeof name, "%s", plain);
          }
          std::free(plain);
        }
      } else if (open && plus) {
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(std::strcspn(plus, ")")), plus);
      }
      std::fprintf(out, " %s%.120s", f ? "< " : "", name);
    }
    std::fprintf(out, "\n");
    std::free(static_cast<void*>(names));
  }
}
}  // namespace AllocSites

inline void* CountedAlloc(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (AllocSites::g_on.load(std::memory_order_relaxed)) AllocSites::Record(n);
  return std::malloc(n ? n : 1);
}

void* operator new(std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) / static_cast<std::size_t>(a) * static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
