// Runs one after another in the game scene: the start line's rivals in every run, a level's
// segments from its own folder, a revive at the speed of the death, the place labels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/runner.h"
#include "backend/headless/headless_platform.h"
#include "engine/game_object.h"
#include "engine/prefab.h"
#include "engine/random.h"
#include "automation/autopilot/autopilot.h"
#include "game/context/game_context.h"
#include "game/foundation/ordinal.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"
#include "game/run/player_collision.h"
#include "game/run/player_control.h"
#include "game/save/user_data.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("rollrun-session-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir_);
    app::RunnerOptions o;
    o.dataDir = dir_;
    o.firstScene = "Game";
    runner_ = std::make_unique<app::Runner>(o, std::make_unique<backend::HeadlessPlatform>());
    std::string error;
    ASSERT_TRUE(runner_->Start(error)) << error;
    runner_->Frames(10);
    ASSERT_TRUE(ctx().player() && ctx().rivals() && ctx().road() && ctx().profile());
  }
  void TearDown() override {
    Autopilot::Get().SetEnabled(false);
    runner_.reset();
    std::filesystem::remove_all(dir_);
  }
  GameContext& ctx() { return GameContext::Of(*runner_->scene()); }
  PlayerControl& ball() { return *ctx().player(); }
  void Command(const std::string& line) {
    std::string error;
    ASSERT_TRUE(runner_->RunScript(line + "\n", "session", error)) << error;
  }
  void StartLevel(int level) {
    ctx().store().Set(save_keys::nowCheckpointNum, level);
    ctx().profile()->Refresh();
    Command("start checkpoint");
  }
  // The names of everything in a segment, from its root: what tells two templates apart.
  static std::set<std::string> Signature(engine::GameObject& root) {
    std::set<std::string> out;
    std::string base = root.Path();
    std::vector<engine::Transform*> stack{&root.transform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      out.insert(t->gameObject().Path().substr(base.size()));
      for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    return out;
  }
  std::set<std::string> TemplateSignature(const std::string& path) {
    engine::Prefab* prefab = engine::Resources::Load(path);
    if (!prefab) return {};
    engine::GameObject* copy = engine::Instantiate(*prefab);
    copy->SetActive(false);
    std::set<std::string> s = Signature(*copy);
    engine::Destroy(copy);
    return s;
  }

  std::unique_ptr<app::Runner> runner_;

 private:
  std::string dir_;
};

TEST_F(SessionTest, EveryRunStartsWithItsThreeStartLineRivalsOnTheLine) {
  AIManager& m = *ctx().rivals();
  ASSERT_EQ(m.ais.size(), 3u);
  ASSERT_EQ(m.pos.size(), 3u);
  auto onTheLine = [&](const char* run) {
    for (size_t i = 0; i < m.ais.size(); ++i) {
      AIPlayer* a = m.ais[i].get();
      ASSERT_TRUE(a);
      EXPECT_TRUE(a->gameObject().activeInHierarchy()) << run << " rival " << i;
      EXPECT_FALSE(a->isDeath) << run << " rival " << i;
      EXPECT_NEAR(a->transform().position().z, m.pos[i].z, 3) << run << " rival " << i << " is at its start place";
      EXPECT_NEAR(a->ball->transform().position().x, m.ais[i]->ballPos.x, 1e-3f) << run << " rival " << i;
    }
  };
  // Run 1: the ball runs past the start line's rivals and leaves them 200 behind (back in
  // the queue), then dies.
  engine::Random::InitState(5);
  StartLevel(0);
  ctx().player()->invincible = true;
  runner_->Frames(3);
  onTheLine("run 1");
  runner_->Frames(600);  // about 260 units: the start line is far behind
  ball().invincible = false;
  ball().Death();
  runner_->Frames(100);
  // Run 2: every start-line rival is back, and stays on the line once the segments have
  // spawned their own rivals.
  StartLevel(0);
  runner_->Frames(3);
  onTheLine("run 2");
  // This time they die on the track just before the run ends: run 3 starts within the two
  // seconds their deaths wait before queueing them.
  for (auto& a : m.ais) a->Die();
  ball().Death();
  runner_->Frames(30);
  StartLevel(0);
  runner_->Frames(3);
  onTheLine("run 3");
  runner_->Frames(150);  // past the deaths' two seconds
  for (size_t i = 0; i < m.ais.size(); ++i) {
    EXPECT_FALSE(m.ais[i]->isDel) << "rival " << i << " was not queued again";
    EXPECT_TRUE(m.ais[i]->gameObject().activeInHierarchy()) << "rival " << i;
  }
}

TEST_F(SessionTest, Level3LaysItsOwnSegmentsEvenAfterLevel2UsedTheSameNames) {
  const std::string kRoot = "Prefab/GRUNP/Role1/";
  auto layMany = [&] {
    Road& road = *ctx().road();
    for (int i = 0; i < 40; ++i) road.desObj();  // recycles the oldest and lays the next
  };
  // Level 2 first: its pools hold copies of its own "RoadPerfad2_9".
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    engine::Random::InitState(seed);
    StartLevel(2);
    layMany();
  }
  std::set<std::set<std::string>> level3;
  std::vector<std::string> names = ctx().road()->checkpoint3_Road;
  for (const std::string& n : names) level3.insert(TemplateSignature(kRoot + "Role_3/" + n));
  level3.insert(TemplateSignature(kRoot + "EndRoad"));
  const std::set<std::string> level2Piece = TemplateSignature(kRoot + "Role_2/RoadPerfad2_9");
  const std::set<std::string> level3Piece = TemplateSignature(kRoot + "Role_3/RoadPerfad2_9");
  ASSERT_NE(level2Piece, level3Piece) << "the two levels' pieces of that name differ";
  int checked = 0, shared = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    engine::Random::InitState(seed);
    StartLevel(3);
    Road& road = *ctx().road();
    for (int i = 0; i < 40; ++i) {
      for (auto& r : road.roadList) {
        std::set<std::string> s = Signature(r->gameObject());
        EXPECT_TRUE(level3.count(s)) << "a laid segment that is none of level 3's templates";
        shared += s == level3Piece ? 1 : 0;
        ++checked;
      }
      road.desObj();
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(shared, 0) << "level 3's own RoadPerfad2_9 was laid";
}

TEST_F(SessionTest, ARevivedBallGoesOnAtTheSpeedItDiedAt) {
  engine::Random::InitState(3);
  Command("start endless");
  ball().invincible = true;
  runner_->Frames(400);
  for (float boost : {0.0f, 1.0f}) {
    if (boost > 0) ball().IncreaseSpeed2();
    runner_->Frames(120);
    float before = ball().playerSpeed;
    ball().Death();
    runner_->Frames(30);
    ball().Ball->GetComponent<PlayerCollision>()->Hide();  // the watched video's revive
    // Half a second after the revive: a boost has worn off by 0.6 meanwhile, a step's
    // speed has stayed (the death left the approach at 0: it would restart from 0.25).
    for (int f = 0; f < 30; ++f) {
      runner_->Frame();
      ASSERT_NEAR(ball().playerSpeed, before, 1.0f) << (boost > 0 ? "boosted" : "at a step") << ", frame " << f;
    }
    if (boost == 0) {
      runner_->Frames(300);
      EXPECT_GE(ball().playerSpeed, before - 1e-3f) << "and goes on climbing the steps from there";
    }
  }
}

TEST(Ordinals, PlaceLabelsReadAsEnglishOrdinals) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"},
               {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}, {0, "0th"}};
  for (const Case& c : cases) EXPECT_EQ(Ordinal(c.n), c.text);
}

}  // namespace
