// The save store's costs on this machine: one setter on a full store (all seven tables
// inside, as after every start; and with the local ranking too, as once the UI has built
// it), one frame's flush of that store beside its floor (a bare write and fsync of a file
// of the same size in the same directory), the durable writes of a fresh start's first
// 150 frames, the start-up load, the tables' own load, and the cipher alone.
// Each figure is the median of single calls (counters median_us and p90_us); the sizes
// are in bytes. Goals: a setter at most 1 us, a flush at most 1 ms, at most 5 writes.
//
//   build/<dir>/bench/bench_save_store
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/context/game_context.h"
#include "game/config/config_list.h"
#include "game/save/game_data.h"
#include "game/save/string_encryption.h"
#include "game/save/user_data.h"

namespace {

using Clock = std::chrono::steady_clock;

// The store the benchmark works on (a game scene's context owns one in the game).
std::unique_ptr<GameData> g_store;
GameData& Store() {
  if (!g_store) g_store = std::make_unique<GameData>();
  return *g_store;
}

struct Samples {
  std::vector<double> us;
  void Add(Clock::time_point t0) { us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count()); }
  void Report(benchmark::State& state) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
  }
};

void ClearTables() {
  CheckpointConfig::ClearCache();
  IncreaseSpeedConfig::ClearCache();
  LevelConfig::ClearCache();
  LoginEveryDayConfig::ClearCache();
  RankingNameConfig::ClearCache();
  RoleConfig::ClearCache();
  TimeRewardConfig::ClearCache();
}

// A fresh data directory with a store as a real start leaves it.
std::string FreshStore(bool withRanking) {
  char tmpl[] = "/tmp/rollrun-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("3d1219c7c4c5404aaa1f6d2a48adfda4"));
  engine::PlayerPrefs::SetDataDirectory(dir);
  g_store.reset();
  ClearTables();
  {
    // A scene as the game has it: the tables and the profile write into its store, which
    // is written out when the scene goes.
    engine::Random::InitState(1);
    auto scene = std::make_unique<engine::Scene>();
    engine::Scene::SetCurrent(scene.get());
    GameData& g = GameContext::Of(*scene).store();
    auto* list = scene->CreateGameObject("ConfigList")->AddComponent<ConfigList>();
    list->LoadStandardTables(&g);
    g.Set(save_keys::NowPlayer, "Player0");
    g.Set(save_keys::DiamondsNum, 600);
    g.Set(save_keys::Player, 0, 1);
    if (withRanking) {
      auto* u = scene->CreateGameObject("UserData")->AddComponent<UserData>();
      u->ChangeLocalRankData(20, 0);
    }
    scene.reset();
    engine::Scene::SetCurrent(nullptr);
  }
  ClearTables();
  engine::PlayerPrefs::Reload();
  return dir;
}

void Sizes(benchmark::State& state) {
  state.counters["save_text_bytes"] = static_cast<double>(Store().SaveText().size());
  state.counters["entry_bytes"] = static_cast<double>(engine::PlayerPrefs::GetString("GameData").size());
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(engine::PlayerPrefs::FilePath()));
  std::error_code ec;
  const auto journal = std::filesystem::file_size(engine::PlayerPrefs::JournalPath(), ec);
  state.counters["journal_slot_bytes"] = ec ? 0.0 : static_cast<double>(journal / 2);
}

// A setter changes memory only. Timed in batches of 1000: one call is below the clock's grain.
void SetIntOnAFullStore(benchmark::State& state) {
  const std::string dir = FreshStore(state.range(0) != 0);
  GameData& g = Store();
  Samples s;
  int i = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < 1000; ++k) g.Set(save_keys::DiamondsNum, 600 + (++i));
    s.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 1000);
  }
  s.Report(state);
  Sizes(state);
  g_store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(SetIntOnAFullStore)->Arg(0)->Arg(1)->ArgName("ranking")->Unit(benchmark::kMicrosecond)->Iterations(400);

// The floor of a flush: writing a file of the store file's size and syncing it.
double BareFsyncMedianUs(const std::string& dir, size_t bytes, int times) {
  const std::string path = dir + "/floor.tmp";
  const std::string data(bytes, 'x');
  Samples s;
  for (int i = 0; i < times; ++i) {
    auto t0 = Clock::now();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    if (::write(fd, data.data(), data.size()) < 0) break;
    ::fdatasync(fd);
    ::close(fd);
    s.Add(t0);
  }
  std::filesystem::remove(path);
  std::sort(s.us.begin(), s.us.end());
  return s.us.empty() ? 0 : s.us[s.us.size() / 2];
}

// One frame that changed the store: a setter, then the frame's flush (rebuild, cipher,
// durable write of the preferences: one journal slot written in place and synced, and
// every hundredth time prefs.json whole). The floor writes as many bytes as prefs.json
// holds (one whole generation), in a new file as a plain save would.
void FlushFullStore(benchmark::State& state) {
  const std::string dir = FreshStore(true);
  GameData& g = Store();
  Samples s;
  int i = 0;
  for (auto _ : state) {
    g.Set(save_keys::DiamondsNum, 600 + (++i));
    auto t0 = Clock::now();
    g.Flush();
    s.Add(t0);
  }
  s.Report(state);
  Sizes(state);
  const double floor = BareFsyncMedianUs(dir, std::filesystem::file_size(engine::PlayerPrefs::FilePath()), 100);
  state.counters["floor_fsync_median_us"] = floor;
  if (floor > 0) state.counters["ratio_to_floor"] = state.counters["median_us"] / floor;
  g_store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(FlushFullStore)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The same when the change is in the last record (a text): the cipher blocks before it are
// kept, so the flush is about the durable write alone. DiamondsNum above is near the
// front, the usual case, and re-enciphers nearly all.
void FlushFullStoreLastRecordChanged(benchmark::State& state) {
  const std::string dir = FreshStore(true);
  GameData& g = Store();
  const std::string last = g.StringEntries().back().first;
  const std::string value = g.StringEntries().back().second;
  Samples s;
  int i = 0;
  for (auto _ : state) {
    g.SetString(last, value + std::to_string(++i % 2));
    auto t0 = Clock::now();
    g.Flush();
    s.Add(t0);
  }
  s.Report(state);
  Sizes(state);
  g_store.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(FlushFullStoreLastRecordChanged)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A fresh start (loading scene, then the game) for 150 frames: how many durable writes of
// the preferences (their generation number), against the 150 a write per frame would be.
void FreshStartWrites(benchmark::State& state) {
  for (auto _ : state) {
    char tmpl[] = "/tmp/rollrun-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    ClearTables();
    {
      app::RunnerOptions o;
      o.dataDir = dir;
      app::Runner runner(o, std::make_unique<backend::HeadlessPlatform>());
      std::string error;
      if (!runner.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      runner.Frames(150);
    }
    // The generation stored last, as a restart loads it (from prefs.json or its journal).
    engine::PlayerPrefs::Reload();
    state.counters["durable_writes_150_frames"] = static_cast<double>(engine::PlayerPrefs::LastLoad().generation);
    std::filesystem::remove_all(dir);
  }
  state.counters["frames"] = 150;
}
BENCHMARK(FreshStartWrites)->Unit(benchmark::kMillisecond)->Iterations(1);

void StartUpLoad(benchmark::State& state) {
  const std::string dir = FreshStore(state.range(0) != 0);
  Samples s;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::PlayerPrefs::Reload();
    g_store.reset();
    benchmark::DoNotOptimize(Store().Get(save_keys::DiamondsNum));
    s.Add(t0);
  }
  s.Report(state);
  Sizes(state);
  std::filesystem::remove_all(dir);
}
BENCHMARK(StartUpLoad)->Arg(0)->Arg(1)->ArgName("ranking")->Unit(benchmark::kMicrosecond)->Iterations(400);

// The seven tables' load at start-up: CSV import and the JSON form written into the store.
void TablesLoad(benchmark::State& state) {
  const std::string dir = FreshStore(false);
  Samples s;
  for (auto _ : state) {
    ClearTables();
    auto t0 = Clock::now();
    ConfigList tables;
    tables.LoadStandardTables(&Store());
    s.Add(t0);
  }
  s.Report(state);
  Sizes(state);
  std::filesystem::remove_all(dir);
}
BENCHMARK(TablesLoad)->Unit(benchmark::kMicrosecond)->Iterations(100);

// The cipher alone on the full store's text, both ways.
void CipherOnly(benchmark::State& state) {
  const std::string dir = FreshStore(state.range(0) != 0);
  const std::string text = Store().SaveText();
  const std::string key = Store().encryptKey();
  Samples s;
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::string c = StringEncryption::EncryptDES(text, key);
    benchmark::DoNotOptimize(StringEncryption::DecryptDES(c, key));
    s.Add(t0);
  }
  s.Report(state);
  state.counters["save_text_bytes"] = static_cast<double>(text.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(CipherOnly)->Arg(0)->Arg(1)->ArgName("ranking")->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
