// Rival balls: the start wait, the wall probes, boosts and deaths; the overtake count and
// its notices.
#include "run/run_fixture.h"
#include "support/fake_services.h"

#include <set>

#include "engine/physics.h"
#include "engine/ui/ui.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"
#include "game/run/ball.h"
#include "game/run/transcend.h"
#include "game/run/transcend_item.h"
#include "game/run/transcend_pool.h"

using namespace run_test;
using engine::Vector3;

class RivalTest : public RunTest {
 protected:
  // Puts the rival's root at the given place and shifts only its ball sideways, so ballX is a
  // position across the track relative to the root. The prefab has to load, as the result is used
  // at once.
  AIPlayer* MakeRival(Vector3 at, float ballX = 0) {
    engine::Prefab* prefab = engine::Resources::Load("Prefab/Run/Rival");
    engine::GameObject* o = engine::Instantiate(*prefab);
    o->transform().SetPosition(at);
    AIPlayer* ai = o->GetComponent<AIPlayer>();
    ai->ball->transform().SetLocalPosition({ballX, 0, 0});
    return ai;
  }
  // A wall named "w" across x0..x1, 1 unit deep, centred at z.
  engine::GameObject* Wall(float x0, float x1, float z) {
    // Centre and scale come from the two edges: 0.2 to 2.5 gives a centre of 1.35 and a width of
    // 2.3. The layer is the one that makes it an obstacle.
    engine::GameObject* w = Make("w");
    w->layer = Layer::Item_Obs;
    w->transform().SetPosition({(x0 + x1) / 2, 0, z});
    w->transform().SetLocalScale({x1 - x0, 1, 1});
    w->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return w;
  }
};

// The wait ends when the player's z plus 25 reaches the rival's z. With the rival at 30, a player
// at 0 reaches only 25 and one at 5 reaches exactly 30, so the limit itself counts.
TEST_F(RivalTest, ARivalWaitsUntilThePlayerIs25UnitsBehindIt) {
  MakeProfile();
  PlayerControl* p = MakeBall();
  p->death = true;  // the ball stands still
  p->transform().SetPosition({0, 0, 0});
  AIPlayer* ai = MakeRival({0, 0, 30});
  Step();
  ai->SetStatus(true);
  Step(30);
  EXPECT_FALSE(ai->_isStart);
  EXPECT_FLOAT_EQ(ai->transform().position().z, 30);
  p->transform().SetPosition({0, 0, 5});
  Step();
  EXPECT_TRUE(ai->_isStart) << "5 + 25 reaches it";
  Step(10);
  EXPECT_GT(ai->transform().position().z, 30);
}

// Each case places the ball across the track, sets walls 5 units ahead and reads which way one
// UpdateInput call steers. The two edge cases have no wall at all, so only the track's border can
// turn the ball.
TEST_F(RivalTest, WallProbesSteerAroundWallsAndCountTheTrackEdgeAsAWall) {
  MakeProfile();
  struct Case {
    const char* what;
    float x;
    std::vector<std::pair<float, float>> walls;  // x ranges, 5 units ahead
    int steer;                                   // -1 left, 1 right, 0 none
  } cases[] = {
      {"open track", 0, {}, 0},
      {"near the right edge", 2.3f, {}, -1},
      {"near the left edge", -2.3f, {}, 1},
      {"a wall on the right", 0, {{0.2f, 2.5f}}, -1},
      {"blocked to the right of 1.0: the search finds the right side free at 1.2", 0, {{-2.5f, 1.0f}}, 1},
  };
  // Each case builds its own rival and walls at the same spot and destroys them at the end. Walls
  // left over would be found by the next case's probes.
  for (const Case& c : cases) {
    AIPlayer* ai = MakeRival({0, 0, 0}, c.x);
    std::vector<engine::GameObject*> made{&ai->gameObject()};
    for (auto [a, b] : c.walls) made.push_back(Wall(a, b, 5));
    Step();  // the physics knows the walls
    ai->UpdateInput();
    int steer = ai->_isLefting ? -1 : (ai->_isRighting ? 1 : 0);
    EXPECT_EQ(steer, c.steer) << c.what;
    for (auto* o : made) scene->DestroyImmediate(o);
  }
}

// The wall covers only 0.1 to each side of the ball, so both ways round are open and either is a
// right answer. Over 40 calls both must turn up, and a call that does not steer would add 0 to the
// set and fail.
TEST_F(RivalTest, OnlyTheCentreBlockedSplitsBetweenLeftAndRight) {
  MakeProfile();
  AIPlayer* ai = MakeRival({0, 0, 0});
  Wall(-0.1f, 0.1f, 5);
  Step();
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    // Clearing both flags makes each result come from this call alone and not from the side chosen
    // before.
    ai->_isLefting = ai->_isRighting = false;
    ai->UpdateInput();
    seen.insert(ai->_isLefting ? -1 : (ai->_isRighting ? 1 : 0));
  }
  EXPECT_EQ(seen, (std::set<int>{-1, 1}));
}

TEST_F(RivalTest, BoostsWorkUpToTheRivalsTopSpeedAndObstaclesKillIt) {
  MakeProfile();
  engine::GameObject* m = Make("AIManager");
  auto* manager = m->AddComponent<AIManager>();
  manager->aiTemplate = "Prefab/Run/Rival";
  Step();
  AIPlayer* ai = manager->GetAIPlayer();
  ai->transform().SetParent(&m->transform(), true);
  Step();
  // The test calls the ball's trigger handler directly, so no boost or block has to be met on the
  // track.
  Ball* handler = ai->ball->GetComponent<Ball>();
  engine::GameObject* boost = Make("Boost");
  boost->layer = Layer::IncreaseSpeed;
  auto* boostBox = boost->AddComponent<engine::BoxCollider>();
  ai->_speedBuff = 1;
  // The limit includes 60: at 61 the buff stays 1, at 60 the same box raises it to 2.
  ai->playerSpeed = 61;
  handler->OnTriggerEnter(*boostBox);
  EXPECT_FLOAT_EQ(ai->_speedBuff, 1) << "above 60 no boost";
  ai->playerSpeed = 60;
  handler->OnTriggerEnter(*boostBox);
  EXPECT_FLOAT_EQ(ai->_speedBuff, 2);

  engine::GameObject* block = Make("Block");
  block->layer = Layer::Item_Obs;
  handler->OnTriggerEnter(*block->AddComponent<engine::BoxCollider>());
  EXPECT_TRUE(ai->isDeath);
  EXPECT_FALSE(ai->ball->activeSelf());
  EXPECT_TRUE(ai->dieEff->activeSelf());
  // Two seconds are 120 frames. After 119 the rival is still out, and after 121 it must be back.
  Step(119);
  EXPECT_FALSE(ai->isDel);
  Step(2);
  EXPECT_TRUE(ai->isDel) << "back in the queue 2 s later";
  EXPECT_FALSE(ai->gameObject().activeSelf());
  // The same pointer shows that the manager hands out the returned rival and does not build
  // another.
  EXPECT_EQ(manager->GetAIPlayer(), ai) << "and the next spawn reuses it";
}

TEST_F(RivalTest, OvertakesCountUpAndDownWithTheHudAndNoticesUseTwoSlots) {
  UserData* u = MakeProfile();
  PlayerControl* p = MakeBall();
  FakeRunHud hud;  // bound below: the HUD is in the game
  std::vector<bool> overtakes;
  auto sub = ctx().events().Subscribe<RivalOvertaken>([&](const RivalOvertaken& e) { overtakes.push_back(e.overtaken); });
  AIPlayer* rival = MakeRival({0, 0, 0});
  Step();
  // Puts the ball at a z relative to a rival at 0 and runs one frame: -5 is behind it, 5 is past
  // it. The rival is set back each time, so its own movement does not add up between calls.
  auto at = [&](float ballZ) {
    p->transform().SetPosition({0, 0, ballZ});
    p->death = true;  // placed by hand; nothing else moves it
    rival->transform().SetPosition({0, 0, 0});
    p->death = false;
    Step();
  };
  at(-5);
  at(5);
  EXPECT_EQ(u->transcendNun(), 0) << "without the HUD nothing counts";
  EXPECT_TRUE(overtakes.empty());
  ctx().runHud.Bind(&hud);
  // Going behind again first makes the next move a fresh pass, now that the HUD is bound.
  at(-5);
  at(5);
  EXPECT_EQ(u->transcendNun(), 1);
  at(-5);
  EXPECT_EQ(u->transcendNun(), 0) << "the rival got ahead again";
  at(5);
  EXPECT_EQ(u->transcendNun(), 1);
  // The first call takes the count from 1 to 0. The second changes no order, so it sends no event
  // and the count stays at 0.
  at(-5);
  at(-5);
  EXPECT_EQ(u->transcendNun(), 0) << "never below 0";
  EXPECT_EQ(overtakes, (std::vector<bool>{true, false, true, false})) << "one event per counted change";
  // A passed level's coast counts nothing.
  u->SetGameType("Checkpoint");
  // The ball was last behind the rival, so the next move would count as a pass if the level were
  // not already passed.
  u->SetCheckpointPassed(true);
  at(5);
  EXPECT_EQ(u->transcendNun(), 0);

  engine::GameObject* owner = Make("TranscendPool");
  auto* pool = owner->AddComponent<TranscendPool>();
  pool->item = "Prefab/Run/TranscendItem";
  pool->str = {"超越!"};
  Step();
  // Create may add nothing, so a list that did not grow is recorded as 0. Six calls in one frame
  // give slot 1, slot 2, nothing, then the same again, which leaves four notices out.
  std::vector<int> slots;
  for (int i = 0; i < 6; ++i) {
    size_t before = pool->objList.size();
    pool->Create();
    slots.push_back(pool->objList.size() > before ? pool->objList.back()->num : 0);
  }
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 0, 1, 2, 0}));
  TranscendItem* first = pool->objList[0].get();
  EXPECT_EQ(first->text->text, "超越!");
  EXPECT_EQ(first->transform().localPosition(), (Vector3{37, -1200, 0}));
  // Still up after 89 frames. The next 40 take in the 90th frame and the out clip.
  Step(89);
  EXPECT_TRUE(first->gameObject().activeInHierarchy());
  Step(40);
  EXPECT_FALSE(first->gameObject().activeInHierarchy()) << "it leaves after 90 frames and its out clip";
  // The seventh call falls on slot 1 again, so it does add a notice. A size of 1 means the four
  // earlier ones have left the list.
  pool->Create();
  ASSERT_EQ(pool->objList.size(), 1u) << "notices back in the pool leave the list: it does not grow in a long run";
  pool->RestoreAll();
  EXPECT_FALSE(pool->objList[0]->gameObject().activeInHierarchy()) << "the one still out goes back";
}
