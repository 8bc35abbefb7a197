// The save store's costs on this machine: one setter on a full store (all seven tables
// inside, as after every start; and with the local ranking too, as once the UI has built
// it), the start-up load, the tables' own load with their writes, and the cipher alone.
// Each figure is the median of single calls (counters median_us and p90_us); the sizes
// are in bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "game/config/config_list.h"
#include "game/save/game_data.h"
#include "game/save/string_encryption.h"
#include "game/save/user_data.h"

namespace {

using Clock = std::chrono::steady_clock;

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
  GameData::ReleaseInstance();
  ClearTables();
  ConfigList tables;
  tables.LoadStandardTables();
  GameData& g = GameData::Instance();
  g.SetString("NowPlayer", "Player0");
  g.SetInt("DiamondsNum", 600);
  g.SetInt("Player0", 1);
  if (withRanking) {
    engine::Random::InitState(1);
    engine::Scene scene;
    engine::Scene::SetCurrent(&scene);
    auto* list = scene.CreateGameObject("ConfigList")->AddComponent<ConfigList>();
    list->LoadStandardTables();
    auto* u = scene.CreateGameObject("UserData")->AddComponent<UserData>();
    u->ChangeLocalRankData(20, 0);
    engine::Scene::SetCurrent(nullptr);
  }
  return dir;
}

void Sizes(benchmark::State& state) {
  state.counters["save_text_bytes"] = static_cast<double>(GameData::Instance().SaveText().size());
  state.counters["entry_bytes"] = static_cast<double>(engine::PlayerPrefs::GetString("GameData").size());
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(engine::PlayerPrefs::FilePath()));
}

void SetIntOnAFullStore(benchmark::State& state) {
  const std::string dir = FreshStore(state.range(0) != 0);
  GameData& g = GameData::Instance();
  Samples s;
  int i = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    g.SetInt("DiamondsNum", 600 + (++i));
    s.Add(t0);
  }
  s.Report(state);
  Sizes(state);
  std::filesystem::remove_all(dir);
}
BENCHMARK(SetIntOnAFullStore)->Arg(0)->Arg(1)->ArgName("ranking")->Unit(benchmark::kMicrosecond)->Iterations(400);

void StartUpLoad(benchmark::State& state) {
  const std::string dir = FreshStore(state.range(0) != 0);
  Samples s;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::PlayerPrefs::Reload();
    GameData::ReleaseInstance();
    benchmark::DoNotOptimize(GameData::Instance().GetInt("DiamondsNum", 0));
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
    tables.LoadStandardTables();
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
  const std::string text = GameData::Instance().SaveText();
  const std::string key = GameData::Instance().encryptKey();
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
