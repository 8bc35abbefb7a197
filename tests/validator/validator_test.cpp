// The track validator: the autopilot drives through every segment on its own, through
// every level from a fresh run start, and through three minutes of the endless mode.
//
// Tries and thresholds:
//   * a segment is laid three times in a row (the builder's test mode) and driven at the
//     start speed (26) and at the speed a boost gives (50); if both fail, once more at 40.
//     A segment that no try gets through fails the test with its path;
//   * each level gets three tries with different seeds (different segments drawn from its
//     set), and must be passed in at least two: one bad draw may happen, two would mean
//     the level is too hard for the content rules;
//   * the endless mode gets three seeds of 10,800 frames (three minutes) and must survive
//     in at least two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "game/context/game_context.h"
#include "automation/autopilot/autopilot.h"
#include "game/foundation/singletons.h"
#include "game/run/player_control.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/track/road.h"

namespace {

std::unique_ptr<app::Runner> g_runner;
GameContext& ctx() { return GameContext::Of(*g_runner->scene()); }

class Validator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto dir = std::filesystem::temp_directory_path() / ("rollrun-validator-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    app::RunnerOptions o;
    o.dataDir = dir.string();
    o.firstScene = "Game";
    g_runner = std::make_unique<app::Runner>(o, std::make_unique<backend::HeadlessPlatform>());
    std::string error;
    ASSERT_TRUE(g_runner->Start(error)) << error;
    ASSERT_TRUE(g_runner->RunScript("frames 10\n", "setup", error)) << error;
  }
  static void TearDownTestSuite() { g_runner.reset(); }

  static void Command(const std::string& line) {
    std::string error;
    ASSERT_TRUE(g_runner->RunScript(line + "\n", "validator", error)) << error;
  }
};

std::vector<std::string> SegmentPaths() {
  std::vector<std::string> out;
  std::filesystem::path root = std::filesystem::path(engine::AssetRoot()) / "Prefab/GRUNP/Role1";
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".json") {
      std::string rel = std::filesystem::relative(e.path(), engine::AssetRoot()).generic_string();
      out.push_back(rel.substr(0, rel.size() - 5));
    }
  std::sort(out.begin(), out.end());
  return out;
}

// Drives one segment, laid three times from z 75 on, from z 60 to 380; true when the ball
// gets through alive (through the end segment: when it crosses the finish line).
bool DriveSegment(const std::string& path, float speed, uint64_t seed) {
  PlayerControl* p = ctx().player();
  Road* road = ctx().road();
  if (!p || !road) return false;
  road->desAll();
  // The test pool keeps copies of the last template it was given; start it afresh.
  Singletons::Destroy("Pool_comps");
  road->UseTestTemplate(path);
  engine::Random::InitState(seed);
  float start = p->playerSpeedStart;
  p->playerSpeedStart = speed;
  p->Revive();
  p->playerSpeedStart = start;
  p->transform().SetPosition({0, 0, 60});
  UserData* u = ctx().profile();
  if (u) u->SetCheckpointPassed(false);
  int level = ctx().store().GetInt("nowCheckpointNum", 0);
  Autopilot::Get().SetEnabled(true);
  bool passed = false;
  for (int f = 0; f < 3000 && !p->death && !passed; ++f) {
    g_runner->Frame();
    passed = (p->Ball && p->Ball->transform().position().z > 380) || (u && u->NowCheckpointOk().ok);
  }
  Autopilot::Get().SetEnabled(false);
  // After the finish line the ball coasts to a stop; the next drive starts after that.
  for (int f = 0; f < 300 && u && u->NowCheckpointOk().ok && !p->death; ++f) g_runner->Frame();
  // Crossing the finish line counts the level as passed; this was only a test drive.
  ctx().store().SetInt("nowCheckpointNum", level);
  return passed && (!p->death || (u && u->NowCheckpointOk().ok));
}

TEST_F(Validator, EverySegmentCanBeDrivenThrough) {
  std::map<std::string, std::pair<int, int>> byFolder;  // passes, tries
  std::vector<std::string> never;
  for (const std::string& path : SegmentPaths()) {
    std::string folder = path.substr(0, path.find_last_of('/'));
    bool slow = DriveSegment(path, run_tunables::kStartSpeed, 11);
    bool fast = DriveSegment(path, 50, 12);
    bool any = slow || fast || DriveSegment(path, 40, 13);
    auto& [passes, tries] = byFolder[folder];
    passes += (slow ? 1 : 0) + (fast ? 1 : 0);
    tries += 2;
    if (!any) never.push_back(path);
  }
  ctx().road()->desAll();
  Singletons::Destroy("Pool_comps");
  ctx().road()->UseTestTemplate("");
  for (auto& [folder, pt] : byFolder)
    std::printf("[segments] %-45s %d of %d tries at 26 and 50\n", folder.c_str(), pt.first, pt.second);
  for (const std::string& path : never) ADD_FAILURE() << "no try gets through " << path;
}

TEST_F(Validator, EveryLevelIsPassedInMostTries) {
  const int kTries = 3;
  for (int level = 0; level < 8; ++level) {
    int passed = 0;
    for (int t = 0; t < kTries; ++t) {
      ctx().store().SetInt("nowCheckpointNum", level);
      if (UserData* u = ctx().profile()) u->Refresh();
      engine::Random::InitState(1000 + static_cast<uint64_t>(level) * 10 + static_cast<uint64_t>(t));
      Command("start checkpoint");
      Command("autopilot on");
      PlayerControl* p = ctx().player();
      UserData* u = ctx().profile();
      ASSERT_TRUE(p && u);
      // Long enough for the longest level at the slowest speed a run has.
      for (int f = 0; f < 12000 && !p->death; ++f) g_runner->Frame();
      bool ok = u->NowCheckpointOk().ok;
      passed += ok ? 1 : 0;
      Command("autopilot off");
      for (int f = 0; f < 100; ++f) g_runner->Frame();  // the result screen opens 1.5 s after the end
      if (!ok)
        std::printf("[levels] level %d try %d: stopped at z %.0f\n", level, t,
                    p->Ball ? p->Ball->transform().position().z : 0.0f);
    }
    std::printf("[levels] level %d passed in %d of %d tries\n", level, passed, kTries);
    EXPECT_GE(passed, 2) << "level " << level;
  }
}

TEST_F(Validator, EndlessSurvivesThreeMinutesInMostSeeds) {
  int survived = 0;
  for (uint64_t seed : {21u, 22u, 23u}) {
    engine::Random::InitState(seed);
    Command("start endless");
    Command("autopilot on");
    PlayerControl* p = ctx().player();
    ASSERT_TRUE(p);
    int f = 0;
    for (; f < 10800 && !p->death; ++f) g_runner->Frame();
    survived += p->death ? 0 : 1;
    std::printf("[endless] seed %llu: %s after %d frames, distance %d\n", static_cast<unsigned long long>(seed),
                p->death ? "died" : "alive", f, p->score2);
    Command("autopilot off");
  }
  EXPECT_GE(survived, 2);
}

}  // namespace
