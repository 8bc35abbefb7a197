// Frame cost of the engine on a scene the size of a busy run: 5,000 objects, 2,000
// updating behaviours, 500 colliders and 30 moving bodies that each cast three short rays a
// frame; plus routine resumption and pool take/return. Reports time per frame and heap
// allocations per frame once warm.
//
// The scene also comes at eight times the size (eight times the track with its objects and
// colliders, eight times the bodies): its cost should grow no faster
// than the scene, so BM_FrameScaling prints the large frame's cost over the small one's
// (limit 8), with the bodies crowded (/0) or spread along the track (/1). An empty scene's
// frame is the floor, measured first.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"

using namespace engine;

namespace {
class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 1.5f * Time::deltaTime; }
};

class Mover : public Behaviour {
 public:
  void Update() override {
    Vector3 p = transform().localPosition();
    p.z += 20 * Time::deltaTime;
    if (p.z > wrapAt) p.z = 0;
    transform().SetLocalPosition(p);
    // Looks ahead as a rival does: left, centre and right.
    static constexpr float kOffsets[3] = {-0.3f, 0.0f, 0.3f};
    RaycastHit ahead[3];
    seen += std::popcount(Physics::RaycastParallelCurrent(p + Vector3{0, 0, 0.6f}, Vector3::forward(), kOffsets, ahead, 10));
  }
  int seen = 0;
  float wrapAt = 500;
  int hits = 0;
  void OnTriggerEnter(Collider&) override { ++hits; }
};

class Blinker : public Behaviour {
 public:
  int ticks = 0;
  Routine Loop() {
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }
  void Start() override { StartCoroutine(Loop()); }
};

class Item : public Pooled_BehaviorUnit {
 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
};

// `scale` times the objects along `scale` times the track, and `scale` times the bodies:
// crowded on the first stretch, or spread along the whole track. Returns the bodies' movers.
std::vector<Mover*> BuildScene(Scene& scene, int scale, bool spread = false) {
  std::vector<Mover*> movers;
  for (int i = 0; i < 5000 * scale; ++i) {
    GameObject* o = scene.CreateGameObject("o");
    o->transform().SetLocalPosition({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i) * 0.1f});
    if (i % 5 < 2) o->AddComponent<Spinner>();
    if (i % 10 == 0) {
      auto* b = o->AddComponent<BoxCollider>();
      b->isTrigger = true;
      b->size = {0.5f, 0.5f, 0.5f};
    }
  }
  for (int i = 0; i < 30 * scale; ++i) {
    GameObject* o = scene.CreateGameObject("body");
    float z = static_cast<float>(i) * 15 / static_cast<float>(spread ? 1 : scale);
    o->transform().SetLocalPosition({static_cast<float>(i % 5) - 2, 0, z});
    o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>()->isTrigger = true;
    Mover* m = o->AddComponent<Mover>();
    m->wrapAt = spread ? 500.0f * static_cast<float>(scale) : 500.0f;
    movers.push_back(m);
  }
  return movers;
}

// Of the rays the movers cast in `frames` frames, the share that met something.
double HitShare(const std::vector<Mover*>& movers, long long frames) {
  long long seen = 0;
  for (const Mover* m : movers) seen += m->seen;
  return static_cast<double>(seen) / (3.0 * static_cast<double>(movers.size()) * static_cast<double>(frames));
}

double g_emptyFrameUs = 0;

// Runs frames of `scene` while the state asks; returns microseconds per frame.
double RunFrames(benchmark::State& state, Scene& scene) {
  for (int i = 0; i < 120; ++i) scene.Tick(1.0f / 60);  // warm up: lists and pair buffers grow
  long long before = g_allocations.load();
  long long frames = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Tick(1.0f / 60);
    ++frames;
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
              static_cast<double>(frames);
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  state.counters["us_per_frame"] = us;
  return us;
}

void BM_EmptyFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Scene::SetCurrent(&scene);
  g_emptyFrameUs = RunFrames(state, scene);
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Scene::SetCurrent(&scene);
  BuildScene(scene, 1);
  double us = RunFrames(state, scene);
  if (g_emptyFrameUs > 0) state.counters["over_empty_scene"] = us / g_emptyFrameUs;
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// Both scenes side by side, eight frames of the small one to each of the large one, so that
// the ratio does not follow the machine's load from one benchmark to the next. Argument 0:
// the large scene's bodies crowd the first stretch (each ray then meets eight times the
// bodies); 1: they are spread along its longer track. The share of the rays that meet
// something is printed for both scenes: crowded, nearly every ray meets the body ahead in
// its lane, which a ray of the small scene seldom does, so each ray does more there.
void BM_FrameScaling(benchmark::State& state) {
  bool spread = state.range(0) != 0;
  Time::Reset();
  Scene small, large;
  Scene::SetCurrent(&small);
  std::vector<Mover*> smallMovers = BuildScene(small, 1);
  Scene::SetCurrent(&large);
  std::vector<Mover*> largeMovers = BuildScene(large, 8, spread);
  auto tick = [](Scene& scene) {
    Scene::SetCurrent(&scene);
    auto start = std::chrono::steady_clock::now();
    scene.Tick(1.0f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  };
  constexpr long long kWarmUp = 120;
  for (int i = 0; i < kWarmUp; ++i) {
    tick(small);
    tick(large);
  }
  double smallUs = 0, largeUs = 0;
  long long rounds = 0;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) smallUs += tick(small);
    largeUs += tick(large);
    ++rounds;
  }
  smallUs /= static_cast<double>(rounds * 8);
  largeUs /= static_cast<double>(rounds);
  state.counters["us_per_frame_1x"] = smallUs;
  state.counters["us_per_frame_8x"] = largeUs;
  state.counters["cost_8x_over_1x"] = largeUs / smallUs;
  state.counters["cost_8x_over_1x_limit"] = 8;
  state.counters["rays_meeting_1x"] = HitShare(smallMovers, kWarmUp + rounds * 8);
  state.counters["rays_meeting_8x"] = HitShare(largeMovers, kWarmUp + rounds);
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_FrameScaling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RoutineResume(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Scene::SetCurrent(&scene);
  for (int i = 0; i < 1000; ++i) scene.CreateGameObject("r")->AddComponent<Blinker>();
  for (int i = 0; i < 10; ++i) scene.Tick(1.0f / 60);
  long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    scene.Tick(1.0f / 60);
    ++frames;
  }
  state.counters["routines"] = static_cast<double>(scene.runningRoutines());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

void BM_PoolTakeReturn(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Scene::SetCurrent(&scene);
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("Pool_bench");
  std::vector<Item*> items;
  for (int i = 0; i < 16; ++i) items.push_back(pool->takeUnit<Item>());
  for (Item* it : items) it->restore();
  scene.Tick(1.0f / 60);
  long long before = g_allocations.load();
  long long ops = 0;
  for (auto _ : state) {
    Item* it = pool->takeUnit<Item>();
    it->restore();
    if (++ops % 64 == 0) scene.Tick(1.0f / 60);  // as in a game: takes happen inside frames
  }
  state.counters["allocs_per_op"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(ops);
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_PoolTakeReturn);
}  // namespace

BENCHMARK_MAIN();
