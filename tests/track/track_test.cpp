// The track builder, its segments, their obstacles and pickups, on the game's own segment
// content.
#include "run/run_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/application.h"
#include "engine/physics.h"
#include "game/foundation/pool.h"
#include "game/track/diamonds.h"
#include "game/track/riser.h"
#include "game/track/swaying_wall.h"
#include "game/track/item.h"
#include "game/track/item_info.h"
#include "game/track/item_pool.h"
#include "game/track/hazard.h"
#include "game/track/obstacle_motions.h"
#include "game/track/road.h"
#include "game/track/road_end.h"
#include "game/track/road_perfad.h"
#include "game/run/player_collision.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"

using namespace run_test;
using engine::Vector3;

class TrackTest : public RunTest {
 protected:
  // Builds the road inactive so that endRoad is in place before activation. Activation itself lays
  // the track: tests read the segment lists straight after this call, without a Step.
  Road* MakeRoad() {
    engine::GameObject* o = scene->CreateInactive("Road");
    Road* r = o->AddComponent<Road>();
    r->endRoad = "Prefab/GRUNP/Role1/EndRoad";
    o->SetActive(true);
    return r;
  }
  // The positions come in list order, so comparing them checks the order of the segments as well
  // as their places.
  static std::vector<float> Zs(const std::vector<engine::Ref<RoadPerfad>>& list) {
    std::vector<float> out;
    for (auto& s : list) out.push_back(s->transform().position().z);
    return out;
  }
};

TEST_F(TrackTest, EndlessLaysNineStartSegmentsAndAWindowOfFiveThatTheSecondMarkerMoves) {
  MakeProfile();
  MakeTables();
  Road* road = MakeRoad();
  EXPECT_EQ(Zs(road->road5List), (std::vector<float>{125, 225, 325, 425, 525, 625, 725, 825, 925}));
  EXPECT_EQ(Zs(road->roadList), (std::vector<float>{1025, 1125, 1225, 1325, 1425}));
  for (auto& s : road->roadList) {
    EXPECT_EQ(s->transform().position().x, 0);
    EXPECT_FLOAT_EQ(s->transform().position().y, -0.4f);
  }
  RoadPerfad* first = road->roadList[0].get();
  // desObj() is called here in place of a marker being reached, so the window can be moved without
  // a running ball.
  road->desObj();
  EXPECT_EQ(Zs(road->roadList), (std::vector<float>{1025, 1125, 1225, 1325, 1425})) << "the first marker recycles nothing";
  road->desObj();
  EXPECT_EQ(Zs(road->roadList), (std::vector<float>{1125, 1225, 1325, 1425, 1525}));
  EXPECT_FALSE(first->gameObject().activeInHierarchy()) << "the oldest went back to its pool";
  for (int i = 0; i < 20; ++i) road->desObj();
  EXPECT_EQ(road->roadList.size(), 5u);
  // The window ended at 1525 before the loop, and each of the 20 calls moved it on by 100: 1525 +
  // 2000 = 3525.
  EXPECT_FLOAT_EQ(road->roadList.back()->transform().position().z, 3525);
  road->desAll();
  for (auto& s : road->road5List) EXPECT_FALSE(s->gameObject().activeInHierarchy());
}

TEST_F(TrackTest, StartSegmentsFarBehindTheBallAreTurnedOffAndComeBackWithTheNextTrack) {
  MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  Road* road = MakeRoad();
  auto active = [](const std::vector<engine::Ref<RoadPerfad>>& list) {
    std::vector<bool> out;
    for (auto& s : list) out.push_back(s->gameObject().activeInHierarchy());
    return out;
  };
  // The ball at z 734: 400 behind it is 334, so the start segments at 125, 225 and 325 go.
  p->Ball->transform().SetPosition({0, 0, 734});
  road->desObj();
  EXPECT_EQ(active(road->road5List), (std::vector<bool>{false, false, false, true, true, true, true, true, true}));
  EXPECT_EQ(active(road->roadList), std::vector<bool>(5, true)) << "laid segments stay";
  // The limit is now 4600, far beyond the last start segment at 925, so all nine are turned off.
  p->Ball->transform().SetPosition({0, 0, 5000});
  road->desObj();
  EXPECT_EQ(active(road->road5List), std::vector<bool>(9, false));
  // The next track takes them from their pools as if they had never been turned off.
  road->desAll();
  // desAll() only gives the segments back; InitInfo() then lays the new track, so the two belong
  // together in this order.
  road->InitInfo();
  EXPECT_EQ(active(road->road5List), std::vector<bool>(9, true));
  EXPECT_EQ(Zs(road->road5List), (std::vector<float>{125, 225, 325, 425, 525, 625, 725, 825, 925}));
}

TEST_F(TrackTest, RevivesInPlaceHideObstaclesNearTheBallAndListEachSegmentOnce) {
  MakeProfile();
  MakeTables();
  Road* road = MakeRoad();
  // Two revives in place, the second after the window has moved on by one segment.
  ctx().track().HideObstaclesNear(1100, 50);
  // Two calls move the window by one segment, since the first marker recycles nothing. It then
  // runs from 1125 to 1525.
  road->desObj();
  road->desObj();
  ctx().track().HideObstaclesNear(1200, 50);
  std::vector<RoadPerfad*> seen;
  for (auto& s : road->road5List) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), s.get()), 0) << "a segment listed twice";
    seen.push_back(s.get());
  }
  // The first revive adds the five laid segments to the nine start ones. At the second, four of
  // them are already listed and only the one at 1525 is new, which makes 9 + 5 + 1 = 15.
  EXPECT_EQ(seen.size(), 9u + 6u) << "the start segments and each segment laid at a revive";
  for (auto& r : road->roadList) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), r.get()), 1);
    if (engine::Transform* group = r->Obstacles.get()) {
      for (engine::Transform* child : group->children()) {
        // The range counts both ways from the revive point, ends included: here from 1150 to 1250.
        if (std::fabs(child->position().z - 1200) <= 50) {
          EXPECT_FALSE(child->gameObject().activeSelf());
        }
      }
    }
  }
}

TEST_F(TrackTest, ALevelEndsAfterIndexEndRegularSegmentsWithTheEndSegmentLaidInTheSameStep) {
  UserData* u = MakeProfile();
  MakeTables();
  u->SetGameType("Checkpoint");
  struct Case {
    // `number` serves only the failure message. The rows fit (number - 925) / 100 rounded down:
    // 3025 gives 21, 3099 gives 21.74 and so also 21, and 3125 gives 22.
    int level, number, indexEnd;
  } cases[] = {{1, 3025, 21}, {2, 3099, 21}, {3, 3125, 22}, {0, 1525, 6}};
  Road* road = MakeRoad();
  for (const Case& c : cases) {
    u->SetNowCheckpointNum(c.level);
    // One road serves all the cases. The level chosen above counts only once the old track is
    // given back and a new one is laid.
    road->desAll();
    road->InitInfo();
    EXPECT_EQ(road->indexEnd, c.indexEnd) << "Number " << c.number;
    // The first marker recycles nothing; each later one lays the next regular segment.
    for (int i = 0; i < 1 + c.indexEnd - 5; ++i) road->desObj();
    // For indexEnd 21 the loop ran 17 markers. Five segments lay there from the start, the first
    // marker added none and the other 16 added one each, so the last regular segment is the 21st,
    // at 1025 + 20 * 100 = 3025. The end segment follows at 3125, and the list holds six because
    // it came in the same step without another segment being recycled.
    std::vector<float> laid = Zs(road->roadList);
    ASSERT_EQ(laid.size(), 6u);
    float end = 1025.0f + 100.0f * static_cast<float>(c.indexEnd);
    EXPECT_FLOAT_EQ(laid[4], end - 100) << "the last regular segment, level " << c.level;
    EXPECT_FLOAT_EQ(laid[5], end) << "and the end segment in the same step";
    // rfind with position 0 tests only the start of the name, so anything a copy's name carries
    // after "EndRoad" does not matter.
    EXPECT_EQ(road->roadList.back()->gameObject().name.rfind("EndRoad", 0), 0u);
    // Each of these markers still takes the oldest segment away, so six become three, while
    // roadNum stays where the end segment left it.
    for (int i = 0; i < 3; ++i) road->desObj();
    EXPECT_EQ(road->roadNum, c.indexEnd + 1);
    EXPECT_EQ(road->roadList.size(), 3u) << "later markers lay nothing";
    EXPECT_FLOAT_EQ(Zs(road->roadList).back(), end);
  }
  // Level 3's list repeats a name of level 2 at position 9; it is loaded from level 3's folder.
  EXPECT_EQ(road->checkpoint3_Road[9], "RoadPerfad2_9");
  EXPECT_EQ(road->checkpoint4_Road[9], "RoadPerfad3_9");
  EXPECT_NE(engine::Resources::Load("Prefab/GRUNP/Role1/Role_3/RoadPerfad2_9"), nullptr);
}

TEST_F(TrackTest, AnEndMarkerFiresOnceWithin20UnitsOfTheBall) {
  MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  // A dead ball does not run on by itself, so the distances set below still hold when the frame is
  // run.
  p->death = true;
  Road* road = MakeRoad();
  RoadPerfad* seg = road->roadList[0].get();
  RoadEnd* marker = seg->gameObject().GetComponentInChildren<RoadEnd>();
  ASSERT_NE(marker, nullptr);
  float mz = marker->transform().position().z;
  p->transform().SetPosition({0, 0, mz - 20.01f});
  Step();
  EXPECT_EQ(road->num, 0);
  // Exactly 20 counts as near enough; the 20.01 before it did not.
  p->transform().SetPosition({0, 0, mz - 20.0f});
  Step();
  EXPECT_EQ(road->num, 1);
  // The ball stays within range for these frames, so only the marker's own memory of having fired
  // keeps the count at 1.
  Step(5);
  EXPECT_EQ(road->num, 1) << "silent until its segment is laid again";
}

TEST_F(TrackTest, ASpeedStepWidensTheTriggerDistanceUntilTheSegmentIsLaidAgain) {
  // The second row's TriggerDistance of 15 is what the gate adds to its authored 20 once the speed
  // step changes, giving the 35 tested below.
  const char* speeds =
      "Index,PlayerSpeed,JumpSpeed,Acceleration,Distance,TriggerDistance,Distance1,Distance2\n"
      "0,26,0.4,1.1,15,0,10,10\n1,27,0.4,1.1,35,15,20,20\n";
  MakeProfile();
  MakeTables(speeds);
  PlayerControl* p = MakeBall();
  p->death = true;
  engine::GameObject* gate = Spawn(R"({"name": "Gate", "position": [0, 0, 100],
      "components": [{"type": "Obstacles", "moveOpen": true, "speed": 5, "distance": 20, "openObjList": ["R", "L"]}],
      "children": [{"name": "R", "position": [1.25, 0.3, 0]}, {"name": "L", "position": [-1.25, 0.3, 0]}]})");
  auto* ob = gate->GetComponent<Obstacles>();
  // The gate stands at z 100, so this puts the ball `dz` before it, runs one frame and tells
  // whether the gate has armed.
  auto armedAt = [&](float dz) {
    p->transform().SetPosition({0, 0, 100 - dz});
    Step();
    return ob->_moveOpen;
  };
  EXPECT_FALSE(armedAt(20.5f));
  p->speed().step = 1;
  p->speed().stepTarget = 27;  // a new step
  EXPECT_FALSE(armedAt(35.5f));
  EXPECT_FLOAT_EQ(ob->distance, 35);
  EXPECT_TRUE(armedAt(35));
  // Laid again: the authored 20 until the next step change.
  gate->SetActive(false);
  gate->SetActive(true);
  // 25 lies between the two distances: it would arm a gate that still had 35, and must not arm one
  // that is back at 20.
  EXPECT_FALSE(armedAt(25));
  EXPECT_EQ(gate->transform().Find("R")->localPosition().x, 1.25f) << "the gates went back with the laying";
  EXPECT_TRUE(armedAt(20));
  // The frame that armed the gate did not move it. This one makes the first move, 5 / 60 or about
  // 0.083.
  Step();
  EXPECT_FLOAT_EQ(gate->transform().Find("R")->localPosition().x, 1.25f + 5.0f / 60) << "then open by 5 a second";
}

TEST_F(TrackTest, UpAndDownSwingsBetweenItsBoundsAndFreezesWhenPaused) {
  MakeProfile();
  MakeTables();
  engine::GameObject* o = Spawn(R"({"name": "UpDown", "components": [
      {"type": "Obstacles", "obj": "Block", "moveUpOrDown": true, "speed": 3, "disUpOrDown": 1.1, "distance": 0}],
      "children": [{"name": "Block"}]})");
  engine::Transform* block = o->transform().Find("Block");
  float lo = 0, hi = 0;
  // 300 frames are five seconds; at speed 3 that is about 15 units of travel, while a full swing
  // down and up takes about 4.4, so both bounds are passed several times.
  for (int i = 0; i < 300; ++i) {
    Step();
    lo = std::min(lo, block->localPosition().y);
    hi = std::max(hi, block->localPosition().y);
  }
  EXPECT_GT(hi, 1.1f);
  // The block turns only after it has passed a bound, so it may overshoot by one frame of travel,
  // 3 / 60 = 0.05. The extra 0.001 is for rounding.
  EXPECT_LT(hi, 1.1f + 0.051f);
  EXPECT_LT(lo, -1.1f);
  EXPECT_GT(lo, -1.1f - 0.051f);
  float y = block->localPosition().y;
  // Half speed is enough to stop the block altogether; it does not swing on at half the pace.
  engine::Time::timeScale = 0.5f;
  Step(10);
  EXPECT_EQ(block->localPosition().y, y);
}

// Every moving kind says where its piece can be; over ten seconds of motion the piece
// never leaves that, and a gate half stays put until the ball comes near enough to arm it.
TEST_F(TrackTest, EachMovingObstacleStaysWithinTheReachItReports) {
  MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  p->death = true;
  p->transform().SetPosition({0, 0, 90});  // within every trigger distance
  const char* piece = R"("components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}])";
  struct Case {
    const char* name;
    std::string json;
  } cases[] = {
      {"bobbing block", std::string(R"({"name": "O", "position": [0, 0, 100], "components": [{"type": "Obstacles",
          "obj": "P", "moveUpOrDown": true, "speed": 3, "disUpOrDown": 1.1, "distance": 0}],
          "children": [{"name": "P", )") + piece + "}]}"},
      {"gate half", std::string(R"({"name": "O", "position": [0, 0, 100], "components": [{"type": "Obstacles",
          "moveOpen": true, "speed": 5, "distance": 20, "openObjList": ["P", "Q"]}],
          "children": [{"name": "P", "position": [1.25, 0.3, 0], )") + piece + R"(}, {"name": "Q"}]})"},
      {"swinging block", std::string(R"({"name": "O", "position": [0, 0, 100], "components": [{"type": "Obstacles2",
          "obj": "P", "moveLeftOrRight": true, "speed": 3, "distance": 0}],
          "children": [{"name": "P", )") + piece + "}]}"},
      {"swaying wall", std::string(R"({"name": "O", "position": [0, 0, 100], "children": [{"name": "P",
          "components": [{"type": "WallFirst", "speed": 10, "distance": 10},
          {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]}]})")},
      {"riser", std::string(R"({"name": "O", "position": [0, 0, 100], "children": [
          {"name": "Ori", "position": [0, 0, 0]}, {"name": "Des", "position": [0, 2, 0]},
          {"name": "P", "components": [{"type": "WallTest", "ori": "Ori", "des": "Des"},
          {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]}]})")},
  };
  for (const Case& c : cases) {
    engine::GameObject* o = Spawn(c.json);
    Step();  // first seen: the authored places are taken
    engine::Transform* t = o->transform().Find("P");
    ASSERT_TRUE(t) << c.name;
    auto* col = t->gameObject().GetComponent<engine::Collider>();
    const Hazard* mover = nullptr;
    // Climbs from the piece through its parents, because the mover may sit on the piece itself, as
    // with the swaying wall and the riser, or on the root above it, as with the gate. A component
    // counts only if it says that it moves this very piece.
    for (engine::Transform* a = t; a && !mover; a = a->parent())
      for (auto& comp : a->gameObject().components())
        if (auto* h = dynamic_cast<const Hazard*>(comp.get()); h && h->Moves(*t)) mover = h;
    ASSERT_TRUE(mover) << c.name << ": something says it moves the piece";
    // After the box come the span in seconds, the ball's z and its speed. The ten seconds asked
    // for here are the 600 frames played below.
    HazardBox reach = mover->Reach(*t, HazardBox::Of(col->bounds()), 0, 10, 90, 26);
    HazardBox now = HazardBox::Of(col->bounds());
    // Growth in width and height is added up because some kinds move sideways and others up and
    // down. Without this check, a reach equal to the piece's present box would be noticed only by
    // the frames that follow.
    EXPECT_GT((reach.x1 - reach.x0) + (reach.y1 - reach.y0) - (now.x1 - now.x0) - (now.y1 - now.y0), 0.5f)
        << c.name << ": the reach is more than the piece where it stands";
    for (int f = 0; f < 600; ++f) {
      Step();
      engine::Bounds b = col->bounds();
      EXPECT_GE(b.min.x, reach.x0 - 1e-3f) << c.name << " frame " << f;
      EXPECT_LE(b.max.x, reach.x1 + 1e-3f) << c.name << " frame " << f;
      EXPECT_GE(b.min.y, reach.y0 - 1e-3f) << c.name << " frame " << f;
      EXPECT_LE(b.max.y, reach.y1 + 1e-3f) << c.name << " frame " << f;
      // Stops at the first frame that fails instead of repeating the same failure for hundreds
      // more.
      if (HasFailure()) return;
    }
    o->SetActive(false);
  }
  // Far from the ball a gate waits: before it can arm, its half is where it is.
  engine::GameObject* gate = Spawn(cases[1].json);
  p->transform().SetPosition({0, 0, 0});
  Step();
  engine::Transform* half = gate->transform().Find("P");
  const Hazard* h = gate->GetComponent<Obstacles>();
  HazardBox now = HazardBox::Of(half->gameObject().GetComponent<engine::Collider>()->bounds());
  HazardBox soon = h->Reach(*half, now, 0, 2, 0, 26);  // 100 away, armed at 20: 3 s from now
  EXPECT_FLOAT_EQ(soon.x0, now.x0);
  EXPECT_FLOAT_EQ(soon.x1, now.x1);
  // The ball needs (100 - 20) / 26, about 3.1 s, to arm the gate. At 4 s the half has had about
  // 0.9 s at speed 5, more than the 1.75 it needs from x 1.25 to x 3.
  HazardBox later = h->Reach(*half, now, 4, 4, 0, 26);
  EXPECT_NEAR(later.x0 - now.x0, 1.75f, 1e-4f) << "open all the way to x 3 a second after arming";
  EXPECT_FALSE(h->Moves(gate->transform())) << "the gate's own root is not one of its halves";
}

class PickupTest : public TrackTest {
 protected:
  // The pool stays inactive until its prefabs and both chances are set, so that it starts with
  // them.
  ItemPool* MakePool(int pig, int gold) {
    engine::GameObject* o = scene->CreateInactive("ItemPool");
    auto* pool = o->AddComponent<ItemPool>();
    pool->itemPrefadList = {"Prefab/Run/Coin", "Prefab/Run/Pig"};
    pool->pigPercentage = pig;
    pool->goldPercentage = gold;
    o->SetActive(true);
    return pool;
  }
  // A ball that stands still (dead) with a coin and pig pool beside it.
  ItemPool* MakeStillBallAndPool(PlayerControl*& ball) {
    MakeProfile();
    ball = MakeBall();
    ball->death = true;
    ItemPool* pool = MakePool(100, 100);
    Step();
    return pool;
  }
  // Calls the ball's trigger handler directly, so a touch needs neither a physics step nor the
  // ball to be at the pickup.
  static void Touch(PlayerControl* ball, ItemInfo* item) {
    ball->Ball->GetComponent<PlayerCollision>()->OnTriggerEnter(*item->gameObject().GetComponent<engine::Collider>());
  }
  // Sets out markers of one kind and returns by how many pickups the pool's list grew. A marker
  // waits half a second before it spawns, and 31 frames are just over that. The result is a
  // difference, so pickups left from an earlier call do not count.
  int SpawnFrom(ItemType type, int markers) {
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < markers; ++i) {
      engine::GameObject* m = scene->CreateInactive("Marker");
      // The type is set while the marker is still inactive, before anything can be spawned from
      // it.
      m->AddComponent<Item>()->itemType = type;
      m->transform().SetPosition({1, 0.5f, 300});
      m->SetActive(true);
      made.push_back(m);
    }
    size_t before = ctx().itemPool()->itemInfoList.size();
    Step(31);
    // The markers go before the next call, so they cannot spawn again into its count.
    for (auto* m : made) scene->DestroyImmediate(m);
    return static_cast<int>(ctx().itemPool()->itemInfoList.size() - before);
  }
};

TEST_F(PickupTest, ACoinMarkerRollsThePigChanceAndAPigMarkerTheGoldChance) {
  MakeProfile();
  struct Case {
    int pig, gold;
    ItemType type;
    // Chances of 0 and 100 take the luck out of the roll. Each kind of marker is tried with its
    // own chance at 0 while the other is at 100, so a marker that rolled the wrong one would give
    // 20 instead of 0.
    int expected;
  } cases[] = {{0, 100, ItemType::Gold, 0}, {100, 0, ItemType::Gold, 20}, {100, 0, ItemType::Pig, 0},
               {0, 100, ItemType::Pig, 20}};
  ItemPool* pool = MakePool(0, 0);
  Step();
  for (const Case& c : cases) {
    pool->pigPercentage = c.pig;
    pool->goldPercentage = c.gold;
    EXPECT_EQ(SpawnFrom(c.type, 20), c.expected) << "pig " << c.pig << " gold " << c.gold;
  }
  ItemInfo* last = pool->itemInfoList.back().get();
  EXPECT_EQ(last->transform().position(), (Vector3{1, 0.7f, 300})) << "raised by 0.2 above its marker";
}

TEST_F(PickupTest, AMarkerHiddenWithinHalfASecondSpawnsNothing) {
  MakeProfile();
  ItemPool* pool = MakePool(100, 100);
  Step();
  engine::GameObject* m = scene->CreateInactive("Marker");
  m->AddComponent<Item>();
  m->SetActive(true);
  // 20 frames are a third of a second, so the marker is hidden before it is due. The 40 frames
  // that follow go well past the half second, in case the wait were still running.
  Step(20);
  m->SetActive(false);
  Step(40);
  EXPECT_TRUE(pool->itemInfoList.empty());
}

TEST_F(PickupTest, RestoreAllGivesBackOnlyWhatIsStillOut) {
  PlayerControl* p = nullptr;
  ItemPool* pool = MakeStillBallAndPool(p);
  ASSERT_EQ(SpawnFrom(ItemType::Gold, 3), 3);
  ItemInfo* collected = pool->itemInfoList[1].get();
  Touch(p, collected);
  EXPECT_FALSE(collected->gameObject().activeInHierarchy()) << "a touched coin goes back at once";
  EXPECT_EQ(ctx().profile()->oneAddDiamonds(), 10);
  auto* list = collected->parentList();
  ASSERT_NE(list, nullptr);
  // Three coins were handed out and one was touched, which leaves two at work. RestoreAll must
  // then bring the idle list to 3; giving the touched coin back again would make it 4.
  EXPECT_EQ(list->m_workList.size(), 2u);
  pool->RestoreAll();
  EXPECT_TRUE(pool->itemInfoList.empty());
  EXPECT_EQ(list->m_workList.size(), 0u);
  EXPECT_EQ(list->m_idleList.size(), 3u) << "the collected coin is not given back twice";
}

TEST_F(PickupTest, PickupsLeftFarBehindTheBallGoBackToTheirPool) {
  PlayerControl* p = nullptr;
  ItemPool* pool = MakeStillBallAndPool(p);
  ASSERT_EQ(SpawnFrom(ItemType::Gold, 2), 2);
  // One unit beyond the distance at which a pickup counts as left behind; the coins stay at z 300.
  p->transform().SetPosition({0, 0, 300 + ItemPool::kLeftBehind + 1});
  Step(31);
  EXPECT_TRUE(pool->itemInfoList.empty());
  EXPECT_EQ(SpawnFrom(ItemType::Gold, 2), 2);
  // Four coins were handed out in all, but only two were ever made.
  EXPECT_EQ(pool->m_compPool->getList<ItemInfo>()->m_createdNum, 2) << "and are used again";
}

TEST_F(PickupTest, ACollectedPickupLeavesTheListAndIsListedOnceWhenHandedOutAgain) {
  PlayerControl* p = nullptr;
  ItemPool* pool = MakeStillBallAndPool(p);
  ASSERT_EQ(SpawnFrom(ItemType::Gold, 1), 1);
  ItemInfo* coin = pool->itemInfoList[0].get();
  Touch(p, coin);
  ASSERT_FALSE(coin->gameObject().activeInHierarchy());
  // Handed out again before the sweep: the same coin, listed once.
  engine::GameObject* marker = scene->CreateInactive("Marker");
  Item* item = marker->AddComponent<Item>();
  item->itemType = ItemType::Gold;
  // Called directly on a marker that was never activated, so the coin is handed out with no
  // half-second wait and before the sweep has run.
  pool->Create(item);
  ASSERT_TRUE(coin->gameObject().activeInHierarchy()) << "the pool's only coin is used again";
  EXPECT_EQ(pool->itemInfoList.size(), 1u);
  EXPECT_EQ(pool->itemInfoList[0].get(), coin);
  Touch(p, coin);
  Step(31);
  EXPECT_TRUE(pool->itemInfoList.empty()) << "a long run's list holds only what is on the track";
}

TEST_F(TrackTest, ASegmentSpawnsOneRivalPerMarkerAFrameLaterAndHandsThemBackOnce) {
  UserData* u = MakeProfile();
  u->SetGameType("Checkpoint");
  engine::GameObject* m = Make("AIManager");
  auto* manager = m->AddComponent<AIManager>();
  manager->aiTemplate = "Prefab/Run/Rival";
  // The offsets are chosen so that the results can be checked: speed 30 plus 0 to 1 gives 30 to
  // 31, and a checkDis of 10 with no spread gives exactly 10.
  engine::GameObject* seg = Spawn(R"({"name": "Seg", "position": [0, -0.4, 300], "components": [
      {"type": "RoadPerfad", "speed": 30, "minOffset": 0, "maxOffset": 1, "checkDis": 10, "disMinOffset": 0,
       "disMaxOffset": 0}],
    "children": [{"name": "A", "position": [-1, 0, 10], "components": [{"type": "AIPos"}]},
                 {"name": "B", "position": [0, 0, 20], "components": [{"type": "AIPos"}]},
                 {"name": "C", "position": [1, 0, 30], "components": [{"type": "AIPos"}]},
                 {"name": "Off", "active": false, "components": [{"type": "AIPos"}]}]})");
  auto* s = seg->GetComponent<RoadPerfad>();
  Step();
  s->CreateAis();
  // Nothing exists yet in the frame of the call; the rivals come with the next Step.
  EXPECT_TRUE(s->_ais.empty());
  Step();
  ASSERT_EQ(s->_ais.size(), 3u) << "one per active marker, the next frame";
  AIPlayer* b = s->_ais[1].get();
  // Marker B lies 20 into a segment at 300, so its rival stands at 320.
  EXPECT_FLOAT_EQ(b->transform().position().z, 320);
  EXPECT_FLOAT_EQ(b->ball->transform().position().x, 0);
  EXPECT_EQ(b->transform().parent(), &m->transform());
  for (auto& ai : s->_ais) {
    EXPECT_GE(ai->playerSpeed, 30);
    EXPECT_LE(ai->playerSpeed, 31) << "checkpoint speed plus its offset";
    EXPECT_FLOAT_EQ(ai->_dis, 10);
  }
  // One rival goes back by hand before the segment clears its list. DelAis must pass over it, or
  // the queue would hold four entries for three rivals.
  manager->PutAIPlayer(s->_ais[0].get());
  s->DelAis();
  EXPECT_TRUE(s->_ais.empty());
  EXPECT_EQ(manager->_tmpAis.size(), 3u) << "each rival queued once";
}

// What only moves (a diamond group turning, a swaying wall, a riser) waits when no frame is
// drawn and no body can reach it, and makes up what it owes when a body comes near, when a
// reader such as the autopilot asks it to, or when it is shown again: frame by frame its
// pieces' boxes are then the same to the bit as in a game that moved them every frame (a
// window game).
TEST_F(TrackTest, WhatWaitsOutOfReachIsWhereItWouldHaveBeenWhenReachedOrRead) {
  const std::string group = R"({"name": "DiamondGroup", "components": [{"type": "Diamonds", "Obj": "Gems"}],
    "children": [{"name": "Gems", "children": [{"name": "Gem", "layer": "Diamonds", "position": [0, 0.55, 0],
      "scale": [0.5, 0.5, 0.5], "components": [{"type": "BoxCollider", "size": [1.2, 1.2, 1.2], "isTrigger": true}]}]}]})";
  const std::string sway = R"({"name": "Sway", "components": [{"type": "WallFirst", "speed": 7, "distance": 10}],
    "children": [{"name": "w", "position": [0.5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]}]})";
  const std::string riser = R"({"name": "Riser", "components": [{"type": "WallTest", "ori": "Ori", "des": "Des"}],
    "children": [{"name": "Ori"}, {"name": "Des", "position": [0, 1.7, 0]},
                 {"name": "w", "components": [{"type": "BoxCollider", "isTrigger": true}]}]})";
  // The three kinds tell differently that they owe motion, by turns, by steps or by a plain flag,
  // so each piece carries its own two functions and the loop below can treat them alike.
  struct Piece {
    engine::GameObject* root;
    engine::Collider* collider;
    std::function<bool()> waiting;
    std::function<void()> catchUp;
  };
  struct Seen {
    engine::Bounds box;
    bool waiting;
  };
  // Plays the whole scene once and returns what was seen. It sets up and tears down by itself,
  // because the test runs it twice and each run must start from a fresh scene and a reset clock.
  auto play = [&](bool drawn) {
    engine::Application::drawsFrames = drawn;
    SetUp();
    engine::GameObject* body = Make("Body");
    body->AddComponent<engine::Rigidbody>();
    body->AddComponent<engine::SphereCollider>()->radius = 0.4f;
    std::vector<Piece> pieces;
    // Three pieces stand near the body's start and three far away. They are pushed in the same
    // order each time, so indexes 0 to 2 are the near ones and 3 to 5 the far ones.
    for (float z : {3.0f, 120.0f}) {
      engine::GameObject* g = Spawn(group);
      g->transform().SetPosition({0, 0, z});
      auto* d = g->GetComponent<Diamonds>();
      pieces.push_back({g, g->transform().Find("Gems/Gem")->gameObject().GetComponent<engine::Collider>(),
                        [d] { return d->owedTurns() > 0; }, [d] { d->CatchUp(); }});
      engine::GameObject* s = Spawn(sway);
      s->transform().SetPosition({0, 0, z + 1});
      auto* sw = s->GetComponent<SwayingWall>();
      pieces.push_back({s, s->transform().Find("w")->gameObject().GetComponent<engine::Collider>(),
                        [sw] { return sw->owedSteps() > 0; }, [sw] { sw->CatchUp(); }});
      engine::GameObject* r = Spawn(riser);
      r->transform().SetPosition({-1, 0.25f, z + 2});
      auto* wt = r->GetComponent<WallTest>();
      pieces.push_back({r, r->transform().Find("w")->gameObject().GetComponent<engine::Collider>(),
                        [wt] { return wt->waiting(); }, [wt] { wt->CatchUp(); }});
    }
    std::vector<Seen> seen;
    for (int frame = 0; frame < 300; ++frame) {
      // The body moves half a unit a frame, reaches 118 at frame 236 and stays there, within a few
      // units of the far pieces at 120 to 122.
      body->transform().SetPosition({0, 0.5f, std::min(0.5f * static_cast<float>(frame), 118.0f)});
      if (frame == 150)
        for (size_t i = 3; i < pieces.size(); ++i) pieces[i].root->SetActive(false);  // the far ones laid again
      if (frame == 160) {
        for (size_t i = 3; i < pieces.size(); ++i) pieces[i].root->SetActive(true);
        // An extra sample, taken before the frame is run: pieces just shown again must already be
        // in place, not only after their next step.
        for (const Piece& p : pieces) seen.push_back({p.collider->bounds(), p.waiting()});  // as shown again
      }
      Step();
      // At frame 100 the body is only at z 50, so the far pieces are brought up to date by the
      // call and not by its coming near.
      if (frame == 100)
        for (size_t i = 3; i < pieces.size(); ++i) pieces[i].catchUp();  // read from outside, far away
      for (const Piece& p : pieces) seen.push_back({p.collider->bounds(), p.waiting()});
    }
    TearDown();
    // The flag is global and is not part of the scene, so it is put back for the tests that
    // follow.
    engine::Application::drawsFrames = false;
    return seen;
  };
  std::vector<Seen> everyFrame = play(true), late = play(false);
  ASSERT_EQ(everyFrame.size(), late.size());
  constexpr size_t kPieces = 6;  // near the body's start: 0 to 2; far: 3 to 5
  std::vector<int> waited(kPieces, 0), waitedAtFirst(kPieces, 0);
  for (size_t i = 0; i < late.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i / kPieces) + ", piece " + std::to_string(i % kPieces));
    // The run that draws its frames is the measure for the other one, so nothing in it may ever
    // wait.
    EXPECT_FALSE(everyFrame[i].waiting);
    if (late[i].waiting) {
      ++waited[i % kPieces];
      // Counts the first ten samples only, while the body is between z 0 and 4.5, beside the near
      // pieces.
      if (i / kPieces < 10) ++waitedAtFirst[i % kPieces];
      continue;  // not looked at by anything while it waits
    }
    // Compares the bytes and allows no tolerance: motion made up later has to go through the same
    // float steps as motion made frame by frame, or the last bits would differ.
    EXPECT_EQ(std::memcmp(&everyFrame[i].box, &late[i].box, sizeof(engine::Bounds)), 0);
  }
  for (size_t p = 0; p < kPieces; ++p) {
    SCOPED_TRACE("piece " + std::to_string(p));
    if (p < 3) {
      EXPECT_EQ(waitedAtFirst[p], 0) << "next to the body at first";
      // Without this count the test could pass with pieces that never waited at all.
      EXPECT_GT(waited[p], 50) << "left behind by the body";
    } else {
      EXPECT_GT(waited[p], 50) << "far away at first";
      // The last six samples are the final frame, one for each piece, so this reads the far piece
      // `p` as it stood at the end.
      EXPECT_FALSE(late[late.size() - kPieces + p].waiting) << "the body came near";
    }
  }
}
