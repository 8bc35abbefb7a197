// Whole flows through the game scene, driven by automation scripts in-process: the menu
// starts a run, the HUD pauses and resumes it, a death brings the revive offer, and an
// endless run with the autopilot overtakes rivals and hands the best score to the upload.
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/run/player_control.h"
#include "game/ui/screens/run_ing_dlg.h"
#include "ui/game_ui_fixture.h"

class RunFlowTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    if (!ctx().player()) GTEST_SKIP() << "the game scene has no ball";
  }
  PlayerControl& ball() { return *ctx().player(); }
  float Z() { return ball().transform().position().z; }
  static bool UploadLogged(int score) {
    for (auto& l : engine::Debug::Recent())
      if (l.text.find("\"rpc\":201") != std::string::npos &&
          l.text.find("\"score\":\"" + std::to_string(score) + "\"") != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(RunFlowTest, StartPauseCountDownAndTheRunGoesOn) {
  Click("StartBtn");
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_FALSE(ball().death);
  float z0 = Z();
  Frames(60);
  EXPECT_GT(Z(), z0 + 10) << "the ball runs";

  Click("StopBtn");
  EXPECT_EQ(engine::Time::timeScale, 0);
  float paused = Z();
  Frames(90);
  EXPECT_EQ(Z(), paused);

  Click("ContinueBtn");
  Frames(150);
  EXPECT_EQ(engine::Time::timeScale, 0) << "frozen while the count-down plays";
  EXPECT_EQ(Z(), paused);
  Frames(40);
  EXPECT_EQ(engine::Time::timeScale, 1);
  Frames(30);
  EXPECT_GT(Z(), paused + 5) << "the run goes on";
  EXPECT_FALSE(ball().death);
}

TEST_F(RunFlowTest, ADeathOffersOneReviveAndAWatchedVideoRunsOnInPlace) {
  Click("StartBtn");
  ASSERT_EQ(profile().ReviveTime, 1) << "the desktop bridge has video";
  Frames(120);
  ball().Death();
  Frames(88);
  EXPECT_FALSE(Shown(DlgId::InSituReviveDlg)) << "the offer comes 1.5 s after the death";
  Frames(4);
  ASSERT_TRUE(Shown(DlgId::InSituReviveDlg));
  EXPECT_FALSE(Shown(DlgId::RunIngDlg));

  Click("AdRebornBtn");
  EXPECT_EQ(engine::Time::timeScale, 0) << "frozen while the video plays";
  Run("native ToOrbo VideoClose");
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_FALSE(Shown(DlgId::InSituReviveDlg));
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  EXPECT_FALSE(ball().death);
  EXPECT_EQ(profile().ReviveTime, 0);
  float z = Z();
  Frames(30);
  EXPECT_GT(Z(), z);

  // A second death in the same run goes straight to the result.
  ball().Death();
  Frames(95);
  EXPECT_FALSE(Shown(DlgId::InSituReviveDlg));
  EXPECT_TRUE(Shown(DlgId::ResultDlg));
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  Click("ResultDlg/FailControl/Panel/BackMainBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
}

TEST_F(RunFlowTest, AnEndlessRunWithTheAutopilotOvertakesAndUploadsItsBest) {
  ASSERT_EQ(store().GetInt("maxScore"), 0);
  Run("start endless\nautopilot on");
  ASSERT_TRUE(Shown(DlgId::RunIngDlg));
  int overtaken = 0;
  for (int second = 0; second < 90 && overtaken < 5 && !ball().death; ++second) {
    Frames(60);
    overtaken = profile().transcendNun;
  }
  ASSERT_GE(overtaken, 1) << "rivals are overtaken while the HUD is up";
  EXPECT_EQ(ctx().runIngDlg()->transcendText->text, std::to_string(profile().transcendNun));
  Run("autopilot off");
  int score = ball().score;
  ball().Death();
  Frames(2);
  EXPECT_EQ(store().GetInt("maxScore"), score);
  EXPECT_TRUE(UploadLogged(score)) << "the new best goes to the ranking service";
  Frames(95);
  EXPECT_TRUE(Shown(DlgId::InSituReviveDlg)) << "every run start takes its revive from the video's availability";
}
