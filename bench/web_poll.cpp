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
#include "frame_samples.h"
#include "engine/scene.h"
#include "engine/web.h"

namespace {

using bench_support::Clock;
using bench_support::Samples;
using testing_support::LoopbackHttpServer;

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
