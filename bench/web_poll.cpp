// What the web client adds to a frame: one Web::Poll with requests waiting on a server that
// never answers, and with a 10 MB reply streaming in (cut at the 1 MiB cap), against the
// floor of this run, a tick of an empty scene (which polls with nothing in flight).
// Counters: median_us, p99_us and max_us per call (wall time), max_cpu_us (the CPU time of
// the costliest call), and x_floor = median / floor median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "../tests/support/loopback_http_server.h"
#include "engine/scene.h"
#include "engine/web.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LoopbackHttpServer;

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Wall time per call, and the largest CPU time of one call: a wall maximum far above the
// CPU maximum is the machine's scheduling, not work done in the call.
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

double FloorMedianUs() {
  static double floor = [] {
    engine::Scene scene("Empty");
    Samples s;
    for (int i = 0; i < 2000; ++i) {
      auto t0 = s.Begin();
      scene.Tick(1.0f / 60);
      s.Add(t0);
    }
    return s.Median();
  }();
  return floor;
}

void EmptySceneTick(benchmark::State& state) {
  engine::Scene scene("Empty");
  Samples s;
  for (auto _ : state) {
    auto t0 = s.Begin();
    scene.Tick(1.0f / 60);
    s.Add(t0);
  }
  s.Report(state, FloorMedianUs());
}
BENCHMARK(EmptySceneTick)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void PollWithRequestsWaiting(benchmark::State& state) {
  LoopbackHttpServer server;
  server.Answer(LoopbackHttpServer::Mode::Silent);
  std::vector<engine::WebRequestId> ids;
  for (int i = 0; i < state.range(0); ++i)
    ids.push_back(engine::Web::Post({.url = server.base() + "/ranks/", .body = "{}", .timeoutSeconds = 60}, nullptr));
  // Let them connect and send before measuring.
  for (auto until = Clock::now() + std::chrono::milliseconds(200); Clock::now() < until;) engine::Web::Poll();
  Samples s;
  for (auto _ : state) {
    auto t0 = s.Begin();
    engine::Web::Poll();
    s.Add(t0);
  }
  state.counters["in_flight"] = static_cast<double>(engine::Web::Pending());
  for (auto id : ids) engine::Web::Cancel(id);
  s.Report(state, FloorMedianUs());
}
BENCHMARK(PollWithRequestsWaiting)->Arg(1)->Arg(8)->ArgName("requests")->Unit(benchmark::kMicrosecond)->Iterations(5000);

void PollWhileAHugeReplyStreams(benchmark::State& state) {
  LoopbackHttpServer server;
  server.Answer(LoopbackHttpServer::Mode::HugeUnsized);
  int ended = 0;
  auto post = [&] {
    engine::Web::Post({.url = server.base() + "/ranks/", .body = "{}"}, [&](const engine::WebReply&) { ++ended; });
  };
  post();
  Samples s;
  for (auto _ : state) {
    int before = ended;
    auto t0 = s.Begin();
    engine::Web::Poll();
    s.Add(t0);
    if (ended != before) post();
  }
  state.counters["replies_cut"] = ended;
  s.Report(state, FloorMedianUs());
  while (engine::Web::Pending() > 0) engine::Web::Poll();
}
BENCHMARK(PollWhileAHugeReplyStreams)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
