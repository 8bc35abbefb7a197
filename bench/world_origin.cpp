// What a shift of the floating origin costs: a headless endless run with the autopilot,
// shifted every 64 units instead of every 1,024 so that one run holds many shifts. A frame
// that shifts moves every root and has every collider's shape taken again. The floor is
// the same run's frames that do not shift; the ratio is the shifting frame's cost over it.
// Allocations are counted in the shifting frames apart (a shift should allocate nothing
// once the physics' lists are at their working size).
//
// In the game a shift comes once every 1,024 units (25 to 40 s of running), so its cost
// over an hour is that of about 100 frames.
//
//   build/release/bench/bench_world_origin
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "engine/scene.h"
#include "game/context/game_context.h"
#include "game/run/player_control.h"

namespace {
constexpr int kWarmup = 600;
constexpr int kFrames = 24000;

void BM_ShiftFrameOverPlainFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("rollrun-bench-origin-" + std::to_string(getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    app::RunnerOptions o;
    o.dataDir = dir.string();
    o.firstScene = "Game";
    o.seed = 1;
    app::Runner runner(o, std::make_unique<backend::HeadlessPlatform>());
    std::string error;
    if (!runner.Start(error) || !runner.RunScript("frames 30\nstart endless\nautopilot on\n", "bench", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine::WorldOrigin& origin = runner.scene()->origin();
    origin.SetStep(64);
    runner.Frames(kWarmup);
    double shiftSeconds = 0, plainSeconds = 0;
    long long shiftFrames = 0, plainFrames = 0, shiftAllocs = 0, plainAllocs = 0, firstShiftAllocs = -1;
    for (int f = kWarmup; f < kFrames; ++f) {
      int shifts = origin.shifts();
      long long allocs = g_allocations.load();
      auto t0 = std::chrono::steady_clock::now();
      runner.Frame();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      long long a = g_allocations.load() - allocs;
      if (origin.shifts() != shifts) {
        shiftSeconds += s;
        shiftAllocs += a;
        if (firstShiftAllocs < 0) firstShiftAllocs = a;
        ++shiftFrames;
      } else {
        plainSeconds += s;
        plainAllocs += a;
        ++plainFrames;
      }
    }
    state.SetIterationTime(shiftSeconds + plainSeconds);
    double shiftUs = shiftFrames ? shiftSeconds / static_cast<double>(shiftFrames) * 1e6 : 0;
    double plainUs = plainFrames ? plainSeconds / static_cast<double>(plainFrames) * 1e6 : 0;
    state.counters["shift_frames"] = static_cast<double>(shiftFrames);
    state.counters["shift_frame_us"] = shiftUs;
    state.counters["plain_frame_us"] = plainUs;
    state.counters["ratio"] = plainUs > 0 ? shiftUs / plainUs : 0;
    state.counters["allocs_per_shift_frame"] = shiftFrames ? static_cast<double>(shiftAllocs) / static_cast<double>(shiftFrames) : 0;
    state.counters["allocs_in_first_shift_frame"] = static_cast<double>(firstShiftAllocs);
    state.counters["allocs_per_plain_frame"] = plainFrames ? static_cast<double>(plainAllocs) / static_cast<double>(plainFrames) : 0;
    PlayerControl* p = GameContext::Of(*runner.scene()).player();
    state.counters["alive"] = p && !p->death ? 1 : 0;
    std::printf("shift frame %.1f us, plain frame (floor) %.1f us, ratio %.2f (no limit; a shift every 1,024 units in play), "
                "%lld shifts, %.2f allocations per shift frame\n",
                shiftUs, plainUs, plainUs > 0 ? shiftUs / plainUs : 0.0, shiftFrames,
                shiftFrames ? static_cast<double>(shiftAllocs) / static_cast<double>(shiftFrames) : 0.0);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShiftFrameOverPlainFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
