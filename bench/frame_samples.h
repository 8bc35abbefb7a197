// Per-call timing for the frame benchmarks: wall time of each call, and the CPU time of
// the costliest one (a wall maximum far above it is the machine's scheduling, not work).
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

struct Samples {
  std::vector<double> us;
  double maxCpuUs = 0;
  double cpu0 = 0;
  Clock::time_point Begin() {
    cpu0 = ThreadCpuUs();
    return Clock::now();
  }
  void Add(Clock::time_point t0) {
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    maxCpuUs = std::max(maxCpuUs, ThreadCpuUs() - cpu0);
  }
  double Median() {
    std::sort(us.begin(), us.end());
    return us.empty() ? 0 : us[us.size() / 2];
  }
  void Report(benchmark::State& state, double floor) {
    if (us.empty()) return;
    double median = Median();
    state.counters["median_us"] = median;
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    state.counters["max_cpu_us"] = maxCpuUs;
    if (floor > 0) state.counters["x_floor"] = median / floor;
  }
};

}  // namespace bench_support
