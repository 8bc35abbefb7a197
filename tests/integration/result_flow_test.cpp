// The end of a run as a player meets it, through the real game scene: a level passed on
// autopilot, an endless run that dies (with and without the revive), the offers of the
// result screen, and the reward popups. Checks read the save store and the bridge's record.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/time.h"
#include "game/run/player_control.h"
#include "game/services/native_sdk.h"
#include "game/services/show_ad_tool.h"
#include "game/ui/screens/result_dlg.h"
#include "game/ui/screens/show_new_info.h"
#include "ui/game_ui_fixture.h"

namespace {
constexpr const char* kSuccess = "ResultDlg/SuccessControl";
constexpr const char* kFail = "ResultDlg/FailControl";
constexpr const char* kEndless = "ResultDlg/Control/control";
}  // namespace

class ResultFlowTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    if (!ctx().player()) GTEST_SKIP() << "the game scene has no ball";
  }
  PlayerControl& ball() { return *ctx().player(); }
  int Diamonds() { return store().Get(save_keys::DiamondsNum); }
  void SetVideo(bool on) { ShowAdTool::Of(ctx())->haveVideo = on ? "yes" : "no"; }
  bool Active(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }

  // Runs until the result dialog opens (bounded), noting the run's pickups as they were
  // just before it paid them.
  struct RunFigures {
    int diamonds = 0, pigs = 0, score = 0;
  };
  RunFigures RunToResult(int maxFrames = 9000) {
    RunFigures f;
    for (int i = 0; i < maxFrames && !Shown(DlgId::ResultDlg); ++i) {
      f.diamonds = profile().oneAddDiamonds();
      f.pigs = profile().oneAddPig();
      f.score = ball().score;
      if (Shown(DlgId::InSituReviveDlg)) break;
      Frames(1);
    }
    return f;
  }
  // Lets the opening clips, the score reward's roll and the level check finish.
  void Settle() { Frames(240); }
  void CloseLevelUp() {
    if (Active("ShowLvAddDlg")) Click("ShowLvAddDlg/Panel/CloseBtn");
  }
  std::vector<std::string> AdvertsSince(size_t from) {
    std::vector<std::string> out;
    auto* sdk = dynamic_cast<DesktopSdk*>(NativeSdk::Find("com.quill.sdk.controls.SDKControl"));
    if (!sdk) return out;
    for (size_t i = from; i < sdk->calls.size(); ++i)
      if (sdk->calls[i].method == "showAd") out.push_back(sdk->calls[i].args[0] + " " + sdk->calls[i].args[1]);
    return out;
  }
  size_t CallCount() {
    auto* sdk = dynamic_cast<DesktopSdk*>(NativeSdk::Find("com.quill.sdk.controls.SDKControl"));
    return sdk ? sdk->calls.size() : 0;
  }
};

TEST_F(ResultFlowTest, LevelZeroOnAutopilotPaysOnceOpensEndlessAndLeadsOnToTheNextLevels) {
  const int before = Diamonds();
  Click("MainDlg/StartBtn");
  Run("autopilot on");
  RunFigures run = RunToResult();
  ASSERT_TRUE(Shown(DlgId::ResultDlg)) << "level 0 is passed";
  EXPECT_TRUE(Active(kSuccess));
  EXPECT_FALSE(Active(kFail));
  EXPECT_FALSE(Active(kEndless));
  EXPECT_EQ(store().Get(save_keys::nowCheckpointNum), 1);
  EXPECT_EQ(store().Get(save_keys::fristControl), "true") << "endless mode is open";
  EXPECT_EQ(store().Get(save_keys::Player, 60), 1) << "the first pass gives skin 60";
  EXPECT_EQ(store().Get(save_keys::NowMaterialID), 60);
  Settle();
  // The first best ever pays band 0's 10 diamonds.
  EXPECT_EQ(store().Get(save_keys::scoreReward), 0);
  EXPECT_EQ(Diamonds(), before + run.diamonds + 10);
  EXPECT_EQ(store().Get(save_keys::pigNumDay), run.pigs);
  EXPECT_EQ(profile().pigNumDay(), run.pigs) << "each pig counted once";
  EXPECT_TRUE(Active(std::string(kSuccess) + "/Panel/backMain")) << "the first pass leads to the menu";
  EXPECT_FALSE(Active(std::string(kSuccess) + "/Panel/btnNextPass"));

  CloseLevelUp();
  Run("autopilot off");
  Click(std::string(kSuccess) + "/Panel/backMain");
  ASSERT_TRUE(Shown(DlgId::MainDlg));
  Frames(30);
  EXPECT_EQ(Diamonds(), before + run.diamonds + 10) << "nothing is paid again on the way back";
  EXPECT_EQ(store().Get(save_keys::pigNumDay), run.pigs);

  // The menu's start plays the next level; its pass offers the next-level button.
  SetVideo(false);
  Click("MainDlg/StartBtn");
  EXPECT_EQ(profile().NowCheckpointOk().num, 1);
  Run("autopilot on");
  RunToResult(12000);
  ASSERT_TRUE(Shown(DlgId::ResultDlg));
  ASSERT_TRUE(Active(kSuccess));
  EXPECT_EQ(store().Get(save_keys::Player, 61), 1) << "level 1 gives skin 61";
  Settle();
  CloseLevelUp();
  Run("autopilot off");
  ASSERT_TRUE(Active(std::string(kSuccess) + "/Panel/btnNextPass/NextPassBtn"));
  Click(std::string(kSuccess) + "/Panel/btnNextPass/NextPassBtn");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_EQ(profile().NowCheckpointOk().num, 2) << "the next-level button plays level 2";
  EXPECT_FALSE(ball().death);
}

// Both ways an endless run can end: straight to the result (no video, so no revive), and
// through a watched revive and a second death.
TEST_F(ResultFlowTest, AnEndlessDeathPaysTheRunsPigsAndDiamondsOnceOnBothPaths) {
  for (bool revive : {false, true}) {
    SCOPED_TRACE(revive ? "revive path" : "direct path");
    SetVideo(revive);
    const int diamonds0 = Diamonds();
    const int pigs0 = store().Get(save_keys::pigNumDay);
    const int band0 = store().Get(save_keys::scoreReward);
    const size_t calls0 = CallCount();
    Run("start endless\nautopilot on");
    ASSERT_TRUE(Shown(DlgId::RunIngDlg));
    Frames(2400);
    Run("autopilot off");
    ball().Death();
    RunFigures run = RunToResult(200);
    if (revive) {
      ASSERT_TRUE(Shown(DlgId::InSituReviveDlg));
      Click("InSituReviveDlg/Panel/AdRebornBtn");
      Run("native ToOrbo VideoClose");
      ASSERT_FALSE(ball().death);
      Run("autopilot on");
      Frames(600);
      Run("autopilot off");
      ball().Death();
      run = RunToResult(200);
    }
    ASSERT_TRUE(Shown(DlgId::ResultDlg));
    EXPECT_TRUE(Active(kEndless));
    EXPECT_GT(run.pigs, 0) << "the run took gold pigs";
    EXPECT_GT(run.diamonds, 0);
    Settle();
    const int band = run.score / 500;
    const int reward = band != band0 ? band * 10 + 10 : 0;
    EXPECT_EQ(store().Get(save_keys::pigNumDay), pigs0 + run.pigs);
    EXPECT_EQ(Diamonds(), diamonds0 + run.diamonds + reward);
    std::vector<std::string> ads = AdvertsSince(calls0);
    std::vector<std::string> want = {"Banner 6"};
    if (revive) want.push_back("Video 1");
    want.insert(want.end(), {"Information 11", "Interstitial 0"});
    EXPECT_EQ(ads, want);
    CloseLevelUp();
    Click(std::string(kEndless) + "/Panel/BackMainBtn");
    ASSERT_TRUE(Shown(DlgId::MainDlg));
    EXPECT_EQ(Diamonds(), diamonds0 + run.diamonds + reward) << "paid once";
  }
}

TEST_F(ResultFlowTest, TheFirstPopupCloseEverStartsTheHelpAndRunsAPendingContinuationOnce) {
  // A player who has not yet dismissed a first-start help (closing the first log-in
  // dialog would have done it).
  store().Set(save_keys::firstTime, std::string());
  profile().Refresh();
  int continued = 0;
  ctx().rewardPopup()->AddAct2([&] { ++continued; });
  profile().GiveDiamonds(25);
  Frames(40);
  ASSERT_TRUE(Active("Popups/ShowNewInfo/Panel/BtnClose"));
  EXPECT_EQ(Find("Popups/ShowNewInfo/Panel/Diamonds/DiamondsText")->GetComponent<engine::Text>()->text, "X25");
  Click("Popups/ShowNewInfo/Panel/BtnClose");
  EXPECT_TRUE(Shown(ui().FirstHelp));
  EXPECT_FALSE(Shown(ui().Bottom));
  EXPECT_FALSE(Active("Popups/ShowNewInfo"));
  EXPECT_EQ(store().Get(save_keys::firstTime), "false");
  EXPECT_EQ(continued, 1);

  // A continuation left on a popup that hides without running it never runs later.
  ctx().rewardPopup()->AddAct2([&] { ++continued; });
  profile().GiveDiamonds(5);
  Frames(40);
  Find("Popups/ShowNewInfo")->SetActive(false);
  profile().GiveDiamonds(5);
  Frames(40);
  SetVideo(false);
  Click("Popups/ShowNewInfo/Panel/BtnClose");
  Frames(60);
  EXPECT_EQ(continued, 1);
}

TEST_F(ResultFlowTest, EachOfferPaysWhatItShowsWithAndWithoutVideo) {
  store().Set(save_keys::firstTime, "false");
  profile().Refresh();
  SetVideo(false);  // no revive offer
  Run("start endless");
  ball().Death();
  RunToResult(200);
  ASSERT_TRUE(Shown(DlgId::ResultDlg));
  Frames(60);
  auto* dlg = Find("ResultDlg")->GetComponent<ResultDlg>();
  auto offerShown = [&](int i) { return Active("ResultDlg/Control/Offers/Btn" + std::to_string(i)); };
  auto owned = [&] {
    int n = 0;
    for (int i = 1; i <= 46; ++i) n += store().Get(save_keys::Player, i) == 1;
    return n;
  };

  // Without video only the diamond offer shows, whatever is drawn.
  SetVideo(false);
  for (int i = 0; i < 20; ++i) {
    dlg->RandomBtn();
    EXPECT_EQ(dlg->offer(), 0);
    EXPECT_TRUE(offerShown(0));
    EXPECT_FALSE(offerShown(1) || offerShown(2) || offerShown(3));
  }

  // Too few diamonds: the notice, nothing spent, nothing owned.
  store().Set(save_keys::DiamondsNum, 319);
  Click("ResultDlg/Control/Offers/Btn0");
  EXPECT_TRUE(Active("Popups/NotDiamonds"));
  EXPECT_EQ(Find("Popups/NotDiamonds/Panel/mText")->GetComponent<engine::Text>()->text, "钻石不足！");
  EXPECT_EQ(Diamonds(), 319);
  EXPECT_EQ(owned(), 0);
  Click("Popups/NotDiamonds/Panel/CloseBtn");
  EXPECT_FALSE(Active("Popups/NotDiamonds"));

  // Enough: a skin for 320, saved before the popup shows it.
  store().Set(save_keys::DiamondsNum, 400);
  Click("ResultDlg/Control/Offers/Btn0");
  EXPECT_EQ(Diamonds(), 80);
  EXPECT_EQ(owned(), 1);
  EXPECT_TRUE(Active("Popups/ShowNewInfo"));
  Frames(40);
  Click("Popups/ShowNewInfo/Panel/BtnClose");  // no video: on to the shop
  EXPECT_TRUE(Shown(DlgId::ShopDlg));
  ui().SetDialogActive(DlgId::ShopDlg, false);
  ui().SetDialogActive(DlgId::ResultDlg, true);
  Frames(60);

  // With video each video offer pays once the bridge reports the video watched.
  SetVideo(true);
  for (const char* btn : {"Btn1", "Btn2", "Btn3"}) {
    SCOPED_TRACE(btn);
    const int offer = btn[3] - '0';
    for (int i = 0; i < 200 && dlg->offer() != offer; ++i) dlg->RandomBtn();
    ASSERT_EQ(dlg->offer(), offer);
    ASSERT_TRUE(offerShown(offer));
    const int d0 = Diamonds(), s0 = owned();
    const int preselected = dlg->showPlayerId;
    Click(std::string("ResultDlg/Control/Offers/") + btn);
    EXPECT_EQ(Diamonds(), d0) << "nothing before the video";
    Run("native ToOrbo VideoClose");
    const int gained = Diamonds() - d0, skins = owned() - s0;
    if (offer == 1) {
      EXPECT_TRUE(gained >= 125 && gained <= 175 && skins == 0) << gained;
    }
    if (offer == 2) {
      EXPECT_TRUE((gained >= 125 && gained <= 175 && skins == 0) || (gained == 0 && skins == 1)) << gained;
    }
    if (offer == 3) {
      EXPECT_EQ(skins, 1);
      EXPECT_EQ(store().Get(save_keys::Player, preselected), 1);
    }
    if (Active("Popups/ShowNewInfo")) Find("Popups/ShowNewInfo")->SetActive(false);
    if (!Shown(DlgId::ResultDlg)) ui().SetDialogActive(DlgId::ResultDlg, true);
    Frames(2);
  }

  // With every ordinary skin owned the preselected-skin offer is never drawn.
  for (int i = 1; i <= 46; ++i) store().Set(save_keys::Player, i, 1);
  for (int i = 0; i < 100; ++i) {
    dlg->RandomBtn();
    EXPECT_NE(dlg->offer(), 3);
  }
}

// Three runs in a row under 500 lower the column, a run of 600 or more raises it.
TEST_F(ResultFlowTest, TheDifficultyColumnFollowsTheScoresAndTheNextRunUsesIt) {
  struct Step {
    int score, speedId, noFiveHundred;
  };
  const std::vector<Step> steps = {
      {600, 1, 0}, {700, 2, 0}, {650, 2, 0}, {100, 2, 1}, {499, 2, 2}, {0, 1, 0},   {20, 1, 1},
      {500, 1, 0}, {599, 1, 0}, {10, 1, 1},  {10, 1, 2},  {10, 0, 0},  {10, 0, 1}, {600, 1, 0}, {600, 2, 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + " scored " + std::to_string(steps[i].score));
    ResultDlg::JudgeSpeedId(ctx(), steps[i].score);
    EXPECT_EQ(store().Get(save_keys::speedId), steps[i].speedId);
    EXPECT_EQ(store().Get(save_keys::noFiveHundred), steps[i].noFiveHundred);
  }
  Run("start endless");
  Frames(5);
  EXPECT_EQ(profile().speedId(), 2) << "the run reads the saved column";
}

TEST_F(ResultFlowTest, TheRankingReplacesThePlayersRowAtItsOneBasedPlace) {
  auto* dlg = Find("ResultDlg")->GetComponent<ResultDlg>();
  std::vector<rankData> rows;
  for (int s : {50, 40, 30}) {
    rankData r;
    r.score = s;
    r.nickName = "r" + std::to_string(s);
    rows.push_back(r);
  }
  rows.push_back(rankData{});  // the player's row, last place
  profile().SetLocalRanking(std::move(rows));
  store().Set(save_keys::myrankIndex, "4");
  store().Set(save_keys::maxScore, 45);
  dlg->ShowRanking();
  ASSERT_EQ(profile().localRankData().size(), 4u) << "the player's old row left, not a rival's";
  EXPECT_EQ(profile().localRankData()[1].score, 45);
  EXPECT_EQ(profile().localRankData()[3].nickName, "r30");
  EXPECT_EQ(store().Get(save_keys::myrankIndex), "2");
}

// The double popup shows diamonds its caller has already paid (a red packet, the advert
// box); only a watched video pays them once more, at the moment it is watched.
TEST_F(ResultFlowTest, TheDoublePopupPaysItsExtraOnceOnlyForAWatchedVideo) {
  store().Set(save_keys::firstTime, "false");
  struct Case {
    bool video;
    const char* button;
    int extra;
  };
  for (const Case& c : {Case{false, "BtnOk2", 0}, Case{true, "CloseBtn", 0}, Case{true, "BtnDouble", 25},
                        Case{true, "BtnOk", 0}}) {
    SCOPED_TRACE(c.button);
    SetVideo(c.video);
    const int d0 = Diamonds();
    ctx().rewardPopup()->ShowDouble(25, {});
    Frames(c.button == std::string("BtnOk") ? 120 : 40);  // the plain take shows 90 frames after the offer
    ASSERT_TRUE(Active(std::string("Popups/showDouble/Panel/") + c.button));
    Click(std::string("Popups/showDouble/Panel/") + c.button);
    if (c.button == std::string("BtnDouble")) {
      EXPECT_EQ(Diamonds(), d0) << "nothing before the video";
      Run("native ToOrbo VideoClose");
    }
    EXPECT_EQ(Diamonds(), d0 + c.extra) << "paid when decided, before the clip";
    Frames(90);
    EXPECT_FALSE(Active("Popups/showDouble"));
    EXPECT_EQ(Diamonds(), d0 + c.extra) << "the clip's end pays nothing more";
  }
}

TEST_F(ResultFlowTest, NoLevelUpAfterARunWhileTheBestIsZero) {
  SetVideo(false);
  store().Set(save_keys::maxScore, 0);
  Run("start endless");
  ball().Death();
  RunToResult(200);
  ASSERT_TRUE(Shown(DlgId::ResultDlg));
  profile().SetNewScore(true);  // a best of 0 equals the run's 0
  Frames(240);
  EXPECT_FALSE(Active("ShowLvAddDlg"));
}
