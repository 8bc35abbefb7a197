// The frame of a game scene holding the ranking client while its best-score uploads meet a
// server that answers 500, closes, stays silent, sends garbage or sends 10 MB: each upload
// that ends is followed by the next one, so a request is always in flight. The floor, in
// the same run, is the same scene with no server set (nothing in flight).
// Counters: median_us, p99_us, max_us per frame (wall), max_cpu_us, x_floor, uploads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/support/loopback_http_server.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/web.h"
#include "frame_samples.h"
#include "game/context/game_context.h"
#include "game/services/net.h"

namespace {

using bench_support::Samples;
using testing_support::LoopbackHttpServer;
using Mode = LoopbackHttpServer::Mode;

struct ClientScene {
  explicit ClientScene(const std::string& url) {
    static const std::string dir = [] {
      char tmpl[] = "/tmp/rollrun-bench-net-XXXXXX";
      return std::string(mkdtemp(tmpl) ? tmpl : "/tmp");
    }();
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("0123456789abcdef0123456789abcdef"));
    engine::PlayerPrefs::SetDataDirectory(dir);
    Net::SetCommandLineUrl(url);
    scene = std::make_unique<engine::Scene>("Game");
    engine::Scene::SetCurrent(scene.get());
    net = scene->CreateGameObject("Net")->AddComponent<Net>();
    net->settings.timeoutSeconds = 0.2;  // a silent server ends each upload this soon
    scene->Tick(1.0f / 60);
  }
  ~ClientScene() {
    scene.reset();
    engine::Scene::SetCurrent(nullptr);
    while (engine::Web::Pending() > 0) engine::Web::Poll();
  }
  std::unique_ptr<engine::Scene> scene;
  Net* net = nullptr;
};

Samples Frames(ClientScene& c, int frames, int& uploads) {
  Samples s;
  int score = 1;
  for (int i = 0; i < frames; ++i) {
    if (c.net->inFlight() == 0) {
      GameContext::Of(*c.scene).UploadBest(++score);
      ++uploads;
    }
    auto t0 = s.Begin();
    c.scene->Tick(1.0f / 60);
    s.Add(t0);
  }
  return s;
}

double FloorMedianUs() {
  static double floor = [] {
    ClientScene c("");
    int uploads = 0;
    return Frames(c, 3000, uploads).Median();
  }();
  return floor;
}

void NoServer(benchmark::State& state) {
  ClientScene c("");
  int uploads = 0;
  for (auto _ : state) {
    Samples s = Frames(c, 3000, uploads);
    s.Report(state, FloorMedianUs());
  }
}
BENCHMARK(NoServer)->Unit(benchmark::kMillisecond)->Iterations(1);

void Misbehaving(benchmark::State& state) {
  static const std::pair<Mode, int> modes[] = {
      {Mode::Reply, 500}, {Mode::Close, 0}, {Mode::Silent, 0}, {Mode::Garbage, 0}, {Mode::Huge, 0}};
  auto [mode, status] = modes[state.range(0)];
  LoopbackHttpServer server;
  server.Answer(mode, status, "{}");
  ClientScene c(server.base());
  int uploads = 0;
  for (auto _ : state) {
    Samples s = Frames(c, 3000, uploads);
    s.Report(state, FloorMedianUs());
  }
  state.counters["uploads"] = uploads;
}
// 0: status 500, 1: closed, 2: silent, 3: garbage, 4: 10 MB
BENCHMARK(Misbehaving)->DenseRange(0, 4)->ArgName("server")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
