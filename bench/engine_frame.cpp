// Frame cost of the engine on a scene the size of a busy run: 5,000 objects, 2,000
// updating behaviours, 500 colliders and 30 moving bodies; plus routine resumption and
// pool take/return. Reports time per frame and heap allocations per frame once warm.
#include <benchmark/benchmark.h>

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
    if (p.z > 500) p.z = 0;
    transform().SetLocalPosition(p);
  }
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

void BuildScene(Scene& scene) {
  for (int i = 0; i < 5000; ++i) {
    GameObject* o = scene.CreateGameObject("o");
    o->transform().SetLocalPosition({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i) * 0.1f});
    if (i < 2000) o->AddComponent<Spinner>();
    if (i % 10 == 0) {
      auto* b = o->AddComponent<BoxCollider>();
      b->isTrigger = true;
      b->size = {0.5f, 0.5f, 0.5f};
    }
  }
  for (int i = 0; i < 30; ++i) {
    GameObject* o = scene.CreateGameObject("body");
    o->transform().SetLocalPosition({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i) * 15});
    o->AddComponent<Rigidbody>();
    o->AddComponent<SphereCollider>()->isTrigger = true;
    o->AddComponent<Mover>();
  }
}

void BM_Frame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Scene::SetCurrent(&scene);
  BuildScene(scene);
  for (int i = 0; i < 120; ++i) scene.Tick(1.0f / 60);  // warm up: lists and pair buffers grow
  long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    scene.Tick(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Scene::SetCurrent(nullptr);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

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
