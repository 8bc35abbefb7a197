// A headless endless run with the autopilot for 36,000 frames (ten minutes of game time):
// simulated frames per second and heap allocations per frame, both measured after the
// first 600 frames (the scene warms up there). Goals: 100,000 frames per second on one
// core, everything included, and no allocation at all after frame 600.
//
// The floor, measured first in the same run: the same frame loop (platform, an empty
// scene's tick) with nothing in the scene; each run prints its cost over the floor's.
// Seeds 2, 3 and 4 keep the ball alive for the whole run (seed 1's ball dies at frame
// 9,228, after which the frames cost next to nothing). Each run also prints where it
// ended, exactly, so that a change meant only to make frames cheaper can be seen not to
// have changed the run.
//
// The pools are made ready at load from the working-size table (Config/PoolSizes.csv);
// each run checks every named pool against it and prints those that grew past it. The last
// 10,000 frames are counted apart, and so are the frames that allocate at all.
// ROLLRUN_ALLOC_SITES=N prints the N call stacks that allocate most after frame 600;
// ROLLRUN_POOL_SIZES=1 prints every pool's size.
//
// BM_GameScaling: the game's frame with eight times the track ahead of the ball, and with
// it eight times the rivals, over the usual game's frame (limit 8).
//
//   build/release/bench/bench_run_endless
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "alloc_counter.h"
#include "app/runner.h"
#include "automation/autopilot/autopilot.h"
#include "backend/headless/headless_platform.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/foundation/pool.h"
#include "engine/physics.h"
#include "game/run/ai_player.h"
#include "game/run/player_control.h"
#include "game/track/road.h"


namespace {
constexpr int kWarmup = 600;
constexpr int kFrames = 36000;
constexpr int kTail = 10000;
constexpr double kGoalFramesPerSecond = 100000;

double g_floorFramesPerSecond = 0;
// ROLLRUN_ALLOC_SITES=N: print the N call stacks that allocate most after frame 600.
// ROLLRUN_POOL_SIZES=1: print every pool's size at the end (to fill Config/PoolSizes.csv).
const bool g_printPoolSizes = std::getenv("ROLLRUN_POOL_SIZES") != nullptr;
const int g_sitesToPrint = std::getenv("ROLLRUN_ALLOC_SITES") ? std::atoi(std::getenv("ROLLRUN_ALLOC_SITES")) : 0;

// The floor: the frame loop of the runner around an empty scene, as many frames.
void BM_EmptySceneFloor(benchmark::State& state) {
  for (auto _ : state) {
    engine::Time::Reset();
    backend::HeadlessPlatform platform;
    engine::Scene scene;
    engine::Scene::SetCurrent(&scene);
    for (int f = 0; f < kWarmup; ++f) scene.Tick(1.0f / 60, [&] { platform.Render(scene); });
    auto t0 = std::chrono::steady_clock::now();
    for (int f = kWarmup; f < kFrames; ++f) {
      if (!platform.PollEvents()) break;
      scene.Tick(1.0f / 60, [&] { platform.Render(scene); });
      platform.Present();
      engine::Input::EndFrame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    engine::Scene::SetCurrent(nullptr);
    state.SetIterationTime(seconds);
    g_floorFramesPerSecond = (kFrames - kWarmup) / seconds;
    state.counters["frames_per_second"] = g_floorFramesPerSecond;
  }
}
BENCHMARK(BM_EmptySceneFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A fresh profile in `dir`, the game scene, an endless run on autopilot with `ahead`
// regular segments kept ahead of the ball (the game's 5, or more); null with the reason.
std::unique_ptr<app::Runner> StartEndless(uint64_t seed, const std::filesystem::path& dir, int ahead, std::string& error) {
  std::filesystem::remove_all(dir);
  app::RunnerOptions o;
  o.dataDir = dir.string();
  o.firstScene = "Game";
  o.seed = seed;
  auto runner = std::make_unique<app::Runner>(o, std::make_unique<backend::HeadlessPlatform>());
  if (!runner->Start(error) || !runner->RunScript("frames 30\n", "bench", error)) return nullptr;
  Road* road = GameContext::Of(*runner->scene()).road();
  if (!road) {
    error = "no track builder in the game scene";
    return nullptr;
  }
  road->segmentsAhead = ahead;
  if (!runner->RunScript("start endless\nautopilot on\n", "bench", error)) return nullptr;
  return runner;
}

void BM_EndlessRunWithAutopilot(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("rollrun-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    auto setupStart = std::chrono::steady_clock::now();
    std::string error;
    std::unique_ptr<app::Runner> started = StartEndless(static_cast<uint64_t>(state.range(0)), dir, 5, error);
    if (!started) {
      state.SkipWithError(error.c_str());
      return;
    }
    app::Runner& runner = *started;
    // Loading, the first frames and the run start, pools made ready included.
    state.counters["setup_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - setupStart).count();
    int plansBefore = Autopilot::Get().plans();
    runner.Frames(kWarmup);
    if (g_sitesToPrint > 0) AllocSites::Start();
    long long before = g_allocations.load(), tailStart = 0;
    int allocatingFrames = 0, deathFrame = -1;
    auto t0 = std::chrono::steady_clock::now();
    for (int f = kWarmup; f < kFrames; ++f) {
      if (f == kFrames - kTail) tailStart = g_allocations.load();
      long long at = g_allocations.load();
      runner.Frame();
      if (g_allocations != at) ++allocatingFrames;
      if (deathFrame < 0) {
        PlayerControl* pc = GameContext::Of(*runner.scene()).player();
        if (pc && pc->death) deathFrame = f;
      }
    }
    auto t1 = std::chrono::steady_clock::now();
    if (g_sitesToPrint > 0) {
      std::fprintf(stderr, "seed %lld, ", static_cast<long long>(state.range(0)));
      AllocSites::Print(g_sitesToPrint);
    }
    long long allocs = g_allocations.load() - before;
    long long tail = g_allocations.load() - tailStart;
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    double frames = kFrames - kWarmup;
    state.counters["frames_per_second"] = frames / seconds;
    state.counters["frames_per_second_goal"] = kGoalFramesPerSecond;
    if (g_floorFramesPerSecond > 0) state.counters["cost_over_empty_scene"] = g_floorFramesPerSecond / (frames / seconds);
    // The goal's figure: every frame after the warm-up (frames 600 to 36,000).
    state.counters["allocations_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["allocations_per_frame_goal"] = 0;
    state.counters["allocations"] = static_cast<double>(allocs);
    state.counters["allocations_per_frame_last_10000"] = static_cast<double>(tail) / kTail;
    // Allocations come in bursts (a pool growing): how many frames allocated at all.
    state.counters["frames_that_allocate"] = allocatingFrames;
    // Every pool against the working-size table its game was made ready from.
    int pools = 0, grown = 0;
    for (auto& [name, behaviour] : GameContext::Of(*runner.scene()).named()) {
      auto* pool = dynamic_cast<Pool_Comp*>(behaviour.get());
      if (!pool) continue;
      ++pools;
      int used = 0;
      for (auto& [type, list] : pool->m_poolTale) used += list->m_createdNum;
      int table = PoolSizes::Of(name);
      if (used > table) ++grown;
      if (used > table || g_printPoolSizes)
        std::fprintf(stderr, "seed %lld: pool %s: %d items, table %d%s\n", static_cast<long long>(state.range(0)),
                     name.c_str(), used, table, used > table ? " (grew past the table)" : "");
    }
    state.counters["pools"] = pools;
    state.counters["pools_past_table"] = grown;
    PlayerControl* p = GameContext::Of(*runner.scene()).player();
    state.counters["distance"] = p ? p->score2 : 0;
    state.counters["alive"] = p && !p->death ? 1 : 0;
    state.counters["death_frame"] = deathFrame;
    // The run itself, exactly: a change that only makes frames cheaper leaves these alone.
    std::fprintf(stderr, "seed %lld: distance %d, autopilot plans %d, ball x %.6f, death frame %d\n",
                 static_cast<long long>(state.range(0)), p ? p->score2 : 0, Autopilot::Get().plans() - plansBefore,
                 p && p->Ball ? static_cast<double>(p->Ball->transform().localPosition().x) : 0.0, deathFrame);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EndlessRunWithAutopilot)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// What a frame of the game holds: live rivals, switched-on colliders, active objects.
struct Census {
  double rivals = 0, colliders = 0, objects = 0;
  void Add(const Census& c, double weight) {
    rivals += c.rivals * weight;
    colliders += c.colliders * weight;
    objects += c.objects * weight;
  }
};
Census Count(engine::Scene& scene) {
  Census c;
  scene.ForEachObject([&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    c.objects += 1;
    for (auto& component : o.components()) {
      if (auto* collider = dynamic_cast<engine::Collider*>(component.get()); collider && collider->enabled)
        c.colliders += 1;
      if (dynamic_cast<AIPlayer*>(component.get())) c.rivals += 1;
    }
  });
  return c;
}

// One endless run with `ahead` regular segments kept ahead of the ball: microseconds a frame
// over kScalingFrames frames after kScalingWarmup (by then the start segments lie parked far
// behind), with what the frames held on average.
struct ScalingRun {
  double usPerFrame = 0;
  Census held;
  bool alive = false;
};
constexpr int kScalingWarmup = 3000, kScalingFrames = 12000, kScalingSamples = 6;

bool RunWithTrackAhead(int ahead, uint64_t seed, const std::filesystem::path& dir, ScalingRun& out, std::string& error) {
  std::unique_ptr<app::Runner> runner = StartEndless(seed, dir, ahead, error);
  if (!runner) return false;
  runner->Frames(kScalingWarmup);
  out = {};
  double seconds = 0;
  for (int sample = 0; sample < kScalingSamples; ++sample) {
    out.held.Add(Count(*runner->scene()), 1.0 / kScalingSamples);
    auto t0 = std::chrono::steady_clock::now();
    runner->Frames(kScalingFrames / kScalingSamples);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  out.usPerFrame = seconds * 1e6 / kScalingFrames;
  PlayerControl* p = GameContext::Of(*runner->scene()).player();
  out.alive = p && !p->death;
  return true;
}

// The game with eight times the track kept ahead of the ball (40 regular segments instead of
// 5), which brings eight times the rivals, since every segment lays its own: the frame's cost
// over the usual game's (limit 8). The two are run in turn, the usual one first and last
// (5, 40, 40, 5, twice), and their means compared, so that the machine's load and the
// process's first cold run weigh on both alike; what the frames held is printed with it.
void BM_GameScaling(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("rollrun-bench-scaling-" + std::to_string(getpid()));
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    ScalingRun small{}, large{};
    bool alive = true;
    auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 4;  // runs of each
    for (int round = 0; round < kRounds / 2; ++round) {
      for (int ahead : {5, 40, 40, 5}) {
        ScalingRun run;
        std::string error;
        if (!RunWithTrackAhead(ahead, seed, dir, run, error)) {
          state.SkipWithError(error.c_str());
          return;
        }
        ScalingRun& into = ahead == 5 ? small : large;
        into.usPerFrame += run.usPerFrame / kRounds;
        into.held.Add(run.held, 1.0 / kRounds);
        alive = alive && run.alive;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["us_per_frame_1x"] = small.usPerFrame;
    if (g_floorFramesPerSecond > 0) state.counters["us_per_frame_floor"] = 1e6 / g_floorFramesPerSecond;
    state.counters["us_per_frame_8x"] = large.usPerFrame;
    state.counters["cost_8x_over_1x"] = large.usPerFrame / small.usPerFrame;
    state.counters["cost_8x_over_1x_limit"] = 8;
    state.counters["rivals_8x_over_1x"] = large.held.rivals / small.held.rivals;
    state.counters["colliders_8x_over_1x"] = large.held.colliders / small.held.colliders;
    state.counters["objects_8x_over_1x"] = large.held.objects / small.held.objects;
    state.counters["rivals_1x"] = small.held.rivals;
    state.counters["alive"] = alive ? 1 : 0;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameScaling)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
