// Every way a death's revive offer can go, through the game scene with the desktop
// stand-in steered by scripts: each ends with the ball revived and running, or with the
// result shown and the game running at time scale 1; never both, never frozen, and never
// a revive that comes later.
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "game/run/player_control.h"
#include "game/services/show_ad_tool.h"
#include "ui/game_ui_fixture.h"

namespace {

class RevivePathsTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    if (!ctx().player()) GTEST_SKIP() << "the game scene has no ball";
  }
  PlayerControl& ball() { return *ctx().player(); }
  float Z() { return ball().transform().position().z; }

  // A run that dies after two seconds; true when the revive offer came 1.5 s later.
  bool DieAndWaitForTheOffer() {
    Click("StartBtn");
    Frames(120);
    ball().Death();
    Frames(92);
    return Shown(DlgId::InSituReviveDlg);
  }
  void WaitUntilTheOfferCloses() {
    for (int i = 0; i < 12 && Shown(DlgId::InSituReviveDlg); ++i) Frames(60);
  }
  bool Revived() {
    return !ball().death && Shown(DlgId::RunIngDlg) && !Shown(DlgId::ResultDlg) && !Shown(DlgId::InSituReviveDlg);
  }
  bool ResultShown() { return Shown(DlgId::ResultDlg) && ball().death && !Shown(DlgId::InSituReviveDlg); }
  // One end and only one, the game running; and it stays that way for two more seconds.
  void ExpectOneEnd(bool revived) {
    for (int check = 0; check < 2; ++check) {
      SCOPED_TRACE(check == 0 ? "at once" : "two seconds later");
      EXPECT_EQ(engine::Time::timeScale, 1) << "not frozen";
      EXPECT_EQ(Revived(), revived);
      EXPECT_EQ(ResultShown(), !revived);
      if (revived) {
        const float z = Z();
        Frames(30);
        EXPECT_GT(Z(), z) << "the ball runs on";
      }
      ASSERT_EQ(ctx().device() ? ctx().device()->standingVideo() : 0u, 0u);
      if (check == 0) Frames(120);
    }
  }
};

TEST_F(RevivePathsTest, AWatchedVideoRevivesInPlace) {
  ASSERT_TRUE(DieAndWaitForTheOffer());
  Click("AdRebornBtn");
  EXPECT_EQ(engine::Time::timeScale, 0) << "frozen while the video plays";
  Frames(95);  // the stand-in's player watches to the end
  ExpectOneEnd(true);
}

TEST_F(RevivePathsTest, AVideoClosedEarlyPaysNothingAndTheOfferRunsOut) {
  Run("native StandIn answer closed");
  ASSERT_TRUE(DieAndWaitForTheOffer());
  Click("AdRebornBtn");
  Frames(95);
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_TRUE(ball().death);
  WaitUntilTheOfferCloses();
  ExpectOneEnd(false);
}

TEST_F(RevivePathsTest, ClosingTheOfferDuringItsVideoGivesTheResultAndTheLateAnswerIsIgnored) {
  ASSERT_TRUE(DieAndWaitForTheOffer());
  Click("AdRebornBtn");
  Frames(10);
  Click("InSituReviveDlg/Panel/CloseBtn");
  ASSERT_TRUE(ResultShown());
  EXPECT_EQ(engine::Time::timeScale, 1);
  Frames(90);  // the stand-in's "VideoClose" arrives now
  ExpectOneEnd(false);
}

TEST_F(RevivePathsTest, AFailedVideoThenAStrayCloseNeverRevivesFromTheResult) {
  Run("native StandIn answer error");
  ASSERT_TRUE(DieAndWaitForTheOffer());
  Click("AdRebornBtn");
  Frames(3);
  EXPECT_EQ(engine::Time::timeScale, 1);
  Click("InSituReviveDlg/Panel/CloseBtn");
  ASSERT_TRUE(ResultShown());
  Run("native ToOrbo VideoClose");
  ExpectOneEnd(false);
}

TEST_F(RevivePathsTest, WithoutTheDeviceSdkThereIsNoOfferAndTheResultComes) {
  Run("native StandIn sdk absent");
  EXPECT_EQ(ShowAdTool::Of(ctx())->haveVideo, "no");
  EXPECT_FALSE(DieAndWaitForTheOffer());
  ExpectOneEnd(false);
}

TEST_F(RevivePathsTest, LeavingAPausedRunJustAfterADeathCancelsItsHandOver) {
  Click("StartBtn");
  Frames(120);
  ball().Death();
  Frames(30);
  Click("StopBtn");
  Click("ExitBtn");
  ASSERT_TRUE(Shown(DlgId::MainDlg));
  Frames(150);
  EXPECT_TRUE(Shown(DlgId::MainDlg));
  EXPECT_FALSE(Shown(DlgId::InSituReviveDlg)) << "no offer over the menu";
  EXPECT_FALSE(Shown(DlgId::ResultDlg));
  EXPECT_EQ(engine::Time::timeScale, 1);
}

}  // namespace
