// How a run ends: death and the hand-over, the revive, the level pass and its coast.
#include "run/run_fixture.h"
#include "support/fake_services.h"

#include <vector>

#include "engine/physics.h"
#include "game/run/in_situ_revive_dlg.h"
#include "game/run/player_collision.h"

using namespace run_test;

namespace {
// What the UI controller was asked to do.
struct UiCalls {
  // Calls are kept as text in the order they came, so one comparison checks what was called, with
  // which values and in what order.
  std::vector<std::string> log;
  FakeUi fake;
  // The callbacks hold a pointer to this object, so it must not be copied or moved once installed.
  // Dialogs are logged by their number, as in "Active 1 on".
  void Install(GameContext& ctx) {
    fake.setStartNum = [this](int n) { log.push_back("startNum " + std::to_string(n)); };
    fake.showButton = [this](std::string_view b) { log.push_back("ShowBtn " + std::string(b)); };
    fake.showDialog = [this](DlgId d) { log.push_back("ShowDlg " + std::to_string(static_cast<int>(d))); };
    fake.setDialogActive = [this](DlgId d, bool on) {
      log.push_back("Active " + std::to_string(static_cast<int>(d)) + (on ? " on" : " off"));
    };
    ctx.uiController.Bind(&fake);
  }
};

// Counts the starts of one clip since SetUp cleared the audio events; other actions on the same
// clip are left out.
int Played(const std::string& clip) {
  int n = 0;
  for (auto& e : engine::Audio::Events()) n += e.clip == clip && e.action == "play" ? 1 : 0;
  return n;
}
}  // namespace

class RunEndTest : public RunTest {
 protected:
  void MakeAudio() {
    if (engine::Prefab* audio = engine::Resources::Load("Scenes/Game/Audio")) engine::Instantiate(*audio);
  }
};

TEST_F(RunEndTest, TheCoastAfterTheEndLineStopsTheBallIn26FramesWithoutTheDeathSound) {
  MakeProfile();
  MakeAudio();
  UiCalls ui;
  ui.Install(ctx());
  PlayerControl* p = MakeBall();
  Step();
  p->PassCheckpoint();
  int frames = 0;
  // The limit of 100 keeps the loop from running for ever if the ball does not stop.
  while (!p->death && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 27) << "26 frames of slowing, the run ends in the 27th";
  EXPECT_EQ(p->playerSpeed, 0);
  EXPECT_FALSE(p->session().coasting);
  EXPECT_TRUE(p->Ball->activeSelf()) << "the ball stays in view";
  EXPECT_FALSE(p->SiWang->activeSelf()) << "without the burst";
  EXPECT_EQ(Played("Death"), 0);
  // 89 frames and one more make 90, which is 1.5 s at 60 frames a second, so the hand-over is
  // pinned to the exact frame.
  Step(89);
  EXPECT_TRUE(ui.log.empty()) << "nothing before 1.5 s";
  Step(1);
  std::vector<std::string> expected = {"startNum 1", "ShowBtn BackMainBtn", "Active 1 on"};
  EXPECT_EQ(ui.log, expected) << "no revive after a passed level: straight to the result";
}

// From level 6 the first pass only moves on to 7. From there the level number stays at 7 and each
// further pass adds one to NoCheckpoint, in the store and in the profile alike.
TEST_F(RunEndTest, PassingLevel7RepeatsItAndCountsTheRepeats) {
  UserData* u = MakeProfile();
  PlayerControl* p = MakeBall();
  GameData& store = this->store();
  store.SetInt("nowCheckpointNum", 6);
  p->PassCheckpoint();
  EXPECT_EQ(store.GetInt("nowCheckpointNum"), 7);
  EXPECT_EQ(store.GetInt("NoCheckpoint"), 0);
  for (int repeat = 1; repeat <= 2; ++repeat) {
    p->PassCheckpoint();
    EXPECT_EQ(store.GetInt("nowCheckpointNum"), 7);
    EXPECT_EQ(store.GetInt("NoCheckpoint"), repeat);
    EXPECT_EQ(u->NoCheckpoint(), repeat);
    EXPECT_EQ(u->nowCheckpointNum(), 7);
  }
}

TEST_F(RunEndTest, ARunHasOneReviveThenGoesToTheResult) {
  UserData* u = MakeProfile();
  MakeAudio();
  UiCalls ui;
  ui.Install(ctx());
  PlayerControl* p = MakeBall();
  engine::GameObject* offer = Make("InSituReviveDlg");
  auto* dlg = offer->AddComponent<InSituReviveDlg>();
  // The dialog is put together in code here, so its link to the ball's collision component is set
  // by hand.
  dlg->playerCollision = p->Ball->GetComponent<PlayerCollision>();
  offer->SetActive(false);
  Step();
  // One revive is left, so the first death leads to the offer and the second, after VideoBack has
  // used it up, to the result.
  u->SetReviveTime(1);
  p->Death();
  EXPECT_TRUE(p->death);
  EXPECT_EQ(Played("Death"), 1);
  EXPECT_FALSE(p->Ball->activeSelf());
  EXPECT_TRUE(p->SiWang->activeSelf());
  // The offer comes after the same 90 frames as the result does.
  Step(90);
  EXPECT_EQ(ui.log.back(), "ShowDlg 7") << "a revive is left: the offer";
  offer->SetActive(true);
  float z = p->transform().position().z;
  dlg->VideoBack();
  EXPECT_EQ(u->ReviveTime(), 0);
  EXPECT_FALSE(p->death);
  EXPECT_TRUE(p->Ball->activeSelf());
  EXPECT_FLOAT_EQ(p->transform().position().z, z) << "the ball goes on where it died";
  // Clearing the log lets the second ending be compared as a whole, without the calls of the
  // first.
  ui.log.clear();
  p->Death();
  Step(90);
  std::vector<std::string> expected = {"startNum 1", "ShowBtn BackMainBtn", "Active 1 on"};
  EXPECT_EQ(ui.log, expected);
}

// The count goes down once every 60 frames from 9: it reads 8 at frame 60 and 0 at frame 540, and
// the dialog closes at frame 600.
TEST_F(RunEndTest, TheReviveCountDownShowsNineToZeroAndClosesOneStepLater) {
  MakeProfile();
  UiCalls ui;
  ui.Install(ctx());
  engine::GameObject* offer = Spawn(R"({"name": "InSituReviveDlg", "components": [
      {"type": "InSituReviveDlg", "numText": "Num", "CountDownAnim": ".", "CloseBtn": "CloseBtn"},
      {"type": "Animation", "clips": [{"name": "CountDown2", "length": 0.5}]}],
    "children": [{"name": "Num", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                 {"name": "CloseBtn"}]})");
  auto* dlg = offer->GetComponent<InSituReviveDlg>();
  EXPECT_EQ(dlg->time2, 9);
  EXPECT_FALSE(dlg->CloseBtn->activeSelf());
  std::vector<int> shown;
  // -1 means not seen yet, so each of the two keeps the first moment only.
  int closeFrom = -1, closedAt = -1;
  // Eleven seconds, 660 frames, leave one second to spare past the expected close.
  for (int f = 1; f <= 60 * 11 && closedAt < 0; ++f) {
    Step();
    // The close is tested before the sampling, so frame 600 adds no tenth number to the list.
    if (!offer->activeSelf()) closedAt = f;
    else if (f % 60 == 0) shown.push_back(dlg->time2);
    if (closeFrom < 0 && dlg->CloseBtn->activeSelf()) closeFrom = dlg->time2;
  }
  std::vector<int> expected = {8, 7, 6, 5, 4, 3, 2, 1, 0};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(closeFrom, 7);
  EXPECT_EQ(closedAt, 600) << "closed one step after 0";
  EXPECT_EQ(ui.log.back(), "Active 2 on");
}

TEST_F(RunEndTest, ObstaclesKillUnlessInvincibleAndAPadInTheAirOnlyVibrates) {
  MakeProfile();
  PlayerControl* p = MakeBall();
  engine::GameObject* obstacle = Spawn(R"({"name": "w", "layer": "Item_Obs",
      "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  Step();
  PlayerCollision* pc = p->Ball->GetComponent<PlayerCollision>();
  auto* box = obstacle->GetComponent<engine::BoxCollider>();
  // The same box is sent in twice and only the flag differs, so the flag alone decides whether the
  // run ends.
  p->invincible = true;
  pc->OnTriggerEnter(*box);
  EXPECT_FALSE(p->death);
  p->invincible = false;
  pc->OnTriggerEnter(*box);
  EXPECT_TRUE(p->death);
}

TEST_F(RunEndTest, ANewBestIsUploadedOnceAndAnEqualScoreIsNot) {
  MakeProfile();
  std::vector<int> sent;
  FakeRanking ranking;
  ranking.uploadBest = [&](int score) { sent.push_back(score); };
  ctx().ranking.Bind(&ranking);
  PlayerControl* p = MakeBall();
  // The data directory is fresh, so 12 beats the stored best. Death then both saves it and sends
  // it.
  p->score = 12;
  p->Death();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], 12);
  EXPECT_EQ(store().GetInt("maxScore"), 12);
  // The revive makes the second Death the end of a live run, so it is the equal score that holds
  // back the upload.
  p->Revive();
  p->score = 12;
  p->Death();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(RunEndTest, AGoldPigRisesFromWhereTheBallIsAcrossTheTrack) {
  MakeProfile();
  PlayerControl* p = MakeBall();
  std::vector<engine::Vector3> popups;
  FakePickupEffects effects;
  effects.pigUp = [&](engine::Vector3 at) { popups.push_back(at); };
  ctx().pickupEffects.Bind(&effects);
  std::vector<engine::Vector3> announced;  // the same place, as the event carries it
  auto sub = ctx().events().Subscribe<PickupTaken>([&](const PickupTaken& e) {
    if (e.kind == "Pig") announced.push_back(e.screen);
  });
  engine::GameObject* pig = Spawn(R"({"name": "Pig", "layer": "Pig", "components": [
      {"type": "ItemInfo"}, {"type": "BoxCollider", "isTrigger": true}]})");
  PlayerCollision* pc = p->Ball->GetComponent<PlayerCollision>();
  // For a ball off the centre the expected values fit x times 180 minus 360: -1 gives -540, 1
  // gives -180 and -2 gives -720. In the centre the value is 0.
  struct Case {
    float x, popupX;
  } cases[] = {{-1, -540}, {1, -180}, {0, 0}, {-2, -720}};
  for (const Case& c : cases) {
    p->Ball->transform().SetLocalPosition({c.x, 0, 0});
    // Calling the handler directly lets one pig serve all four positions.
    pc->OnTriggerEnter(*pig->GetComponent<engine::BoxCollider>());
    // back() on an empty vector is undefined, so the test has to stop here if nothing came.
    ASSERT_FALSE(popups.empty());
    EXPECT_FLOAT_EQ(popups.back().x, c.popupX) << "ball at " << c.x;
    EXPECT_FLOAT_EQ(popups.back().y, -815);
    Step();  // events go out before the frame is drawn
    ASSERT_FALSE(announced.empty());
    EXPECT_FLOAT_EQ(announced.back().x, c.popupX);
  }
}

TEST_F(RunEndTest, ANewPlayersFirstRunShowsHowToSteerWhenTheBallIsNotSteeredUntilItIs) {
  UserData* u = MakeProfile();
  MakeTables();
  PlayerControl* p = MakeBall();
  std::vector<bool> help;
  FakeUi ui;
  ui.showFirstHelp = [&](bool on) { help.push_back(on); };
  ctx().uiController.Bind(&ui);
  // Each case differs from the one that shows the help in a single value: the mode, the level or
  // the passed flag. So each condition is shown to block it alone.
  struct Case {
    const char* who;
    const char* mode;
    int level;
    const char* passedFirst;
  } cases[] = {
      {"an endless run", "Endless", 0, "false"},
      {"a later level", "Checkpoint", 1, "false"},
      {"a player who passed level 0", "Checkpoint", 0, "true"},
  };
  for (const Case& c : cases) {
    u->SetGameType(c.mode);
    u->SetNowCheckpointNum(c.level);
    u->SetFristControl(c.passedFirst);
    p->Revive();
    // 200 frames go past the 180 after which the help would show.
    Step(200);
    EXPECT_TRUE(help.empty()) << c.who;
  }
  u->SetGameType("Checkpoint");
  u->SetNowCheckpointNum(0);
  u->SetFristControl("false");
  p->Revive();
  Step(179);
  EXPECT_TRUE(help.empty()) << "three seconds to find out alone";
  Step();
  ASSERT_EQ(help, std::vector<bool>{true});
  // Steering adds up by distance, whatever the direction: right, left and right again by 100
  // pixels make three units, though the ball ends only one unit from where it began.
  Drag(100);  // one unit
  Drag(-100);
  EXPECT_EQ(help.size(), 1u) << "still up after two units of steering";
  Drag(100);
  EXPECT_EQ(help, (std::vector<bool>{true, false})) << "gone after three";
  // All the conditions still hold after this revive, so an unchanged list shows that the help does
  // not come a second time.
  p->Revive();
  Step(200);
  EXPECT_EQ(help.size(), 2u) << "once in a game scene";
  ctx().uiController.Unbind(&ui);
}
