// The game context: one per scene, its event delivery at the frame's BeforeRender phase,
// and the store's write before the frame is drawn.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "game/context/game_context.h"
#include "support/scene_fixture.h"

namespace {

// Raises a pickup in Update and records, in LateUpdate, what it has heard by then.
class Raiser : public engine::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void Awake() override {
    sub_ = GameContext::Of(*this).events().Subscribe<PickupTaken>(
        [this](const PickupTaken& e) { log->push_back("heard " + e.kind); });
  }
  void Update() override {
    GameContext::Of(*this).events().Enqueue(PickupTaken{"Gold", {}});
    log->push_back("raised");
  }
  void LateUpdate() override { log->push_back("late"); }

 private:
  EventDispatcher::Subscription sub_;
};

class ContextTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    char tmpl[] = "/tmp/rollrun-context-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("0123456789abcdef"));
    engine::PlayerPrefs::SetDataDirectory(dir_);
  }
  void TearDown() override {
    SceneTest::TearDown();
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

}  // namespace

TEST_F(ContextTest, EachSceneHasItsOwnContextAndItsSlotsEmptyWithTheirComponents) {
  GameContext& ctx = GameContext::Of(*scene);
  EXPECT_EQ(&GameContext::Of(*scene), &ctx);
  EXPECT_EQ(GameContext::OfCurrent(), &ctx);
  engine::Scene other("Other");
  EXPECT_NE(&GameContext::Of(other), &ctx);
  EXPECT_EQ(ctx.profile(), nullptr);

  ServiceSlot<RunHud> slot;
  struct Hud : RunHud {
    void InitInfo() override {}
  } a, b;
  slot.Bind(&a);
  slot.Bind(&b);
  slot.Unbind(&a);  // a later one bound meanwhile: it stays
  EXPECT_EQ(slot(), &b);
  slot.Unbind(&b);
  EXPECT_EQ(slot(), nullptr);
}

TEST_F(ContextTest, QueuedEventsArriveAfterLateUpdateAndBeforeTheFrameIsDrawn) {
  std::vector<std::string> log;
  auto* r = Make("Raiser")->AddComponent<Raiser>();
  r->log = &log;
  scene->Tick(1.0f / 60, [&] { log.push_back("draw"); });
  EXPECT_EQ(log, (std::vector<std::string>{"raised", "late", "heard Gold", "draw"}));
}

TEST_F(ContextTest, DispatcherOrderNestingAndLeaving) {
  EventDispatcher d;
  std::vector<std::string> log;
  auto a = d.Subscribe<RunEnded>([&](const RunEnded& e) {
    log.push_back("a " + std::to_string(e.score));
    if (e.score == 1) d.Enqueue(RunEnded{2, 0, false});  // raised while delivering: same pass
  });
  EventDispatcher::Subscription b = d.Subscribe<RunEnded>([&](const RunEnded& e) {
    log.push_back("b " + std::to_string(e.score));
    b.Reset();  // leaving from inside its own handler
  });
  auto other = d.Subscribe<DayRolledOver>([&](const DayRolledOver&) { log.push_back("day"); });
  d.Enqueue(RunEnded{1, 0, false});
  d.Enqueue(DayRolledOver{});
  EXPECT_TRUE(log.empty()) << "nothing before delivery";
  d.Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "day", "a 2"}));
  EXPECT_EQ(d.queued(), 0u);

  log.clear();
  {
    auto gone = std::move(a);
  }  // dropped token: no longer called
  d.Trigger(RunEnded{3, 0, false});
  EXPECT_TRUE(log.empty());

  // Two handlers raising each other's events cannot hang a frame.
  auto ping = d.Subscribe<BoostTaken>([&](const BoostTaken&) { d.Enqueue(RunReset{}); });
  auto pong = d.Subscribe<RunReset>([&](const RunReset&) { d.Enqueue(BoostTaken{}); });
  d.Enqueue(BoostTaken{});
  d.Deliver();
  EXPECT_EQ(d.queued(), 0u);
}

TEST_F(ContextTest, QueuedEventsKeepTheirContentWhenManyAreRaisedDuringDeliveryAndManyListen) {
  EventDispatcher d;
  std::vector<std::string> seen;
  // More listeners than the snapshot keeps on the stack, each still called once, in order.
  std::vector<EventDispatcher::Subscription> listeners;
  std::vector<int> calls;
  for (int i = 0; i < 20; ++i)
    listeners.push_back(d.Subscribe<PickupTaken>([&calls, i](const PickupTaken&) { calls.push_back(i); }));
  // Kinds long enough to live on the heap, and raised from a handler so their list moves.
  auto chain = d.Subscribe<PickupTaken>([&](const PickupTaken& e) {
    seen.push_back(e.kind);
    if (seen.size() < 40) d.Enqueue(PickupTaken{"a pickup with a long name " + std::to_string(seen.size()), {}});
  });
  d.Enqueue(PickupTaken{"first of a long chain of pickups", {}});
  d.Deliver();
  ASSERT_EQ(seen.size(), 40u);
  EXPECT_EQ(seen[0], "first of a long chain of pickups");
  EXPECT_EQ(seen[39], "a pickup with a long name 39");
  ASSERT_EQ(calls.size(), 20u * 40u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(calls[i], static_cast<int>(i));
  // The next frame starts empty.
  seen.clear();
  d.Enqueue(PickupTaken{"next", {}});
  d.Deliver();
  EXPECT_EQ(seen.front(), "next");
}

TEST_F(ContextTest, AFrameThatChangedTheStoreWritesItOnceBeforeDrawing) {
  GameContext& ctx = GameContext::Of(*scene);
  GameData& g = ctx.store();
  scene->Tick(1.0f / 60);
  EXPECT_EQ(g.writes(), 0) << "an unchanged frame writes nothing";
  long long writesAtDraw = -1;
  g.Set(save_keys::DiamondsNum, 5);
  g.Set(save_keys::maxScore, 9);
  scene->Tick(1.0f / 60, [&] { writesAtDraw = g.writes(); });
  EXPECT_EQ(writesAtDraw, 1) << "written once, before drawing";
  g.Set(save_keys::DiamondsNum, 6);
  ctx.FlushNow();
  EXPECT_EQ(g.writes(), 2);
  g.Set(save_keys::DiamondsNum, 7);
  scene.reset();  // the scene goes: the context writes what is left
  engine::PlayerPrefs::Reload();
  GameData reloaded;
  EXPECT_EQ(reloaded.Get(save_keys::DiamondsNum), 7);
  EXPECT_EQ(reloaded.Get(save_keys::maxScore), 9);
}
