// Whole flows through the game scene, driven by automation scripts in-process: the menu
// starts a run, the HUD pauses and resumes it, a death brings the revive offer, and an
// endless run with the autopilot overtakes rivals and hands the best score to the upload.
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/run/player_control.h"
#include "game/ui/screens/run_ing_dlg.h"
#include "support/loopback_http_server.h"
#include "ui/game_ui_fixture.h"

// Each test clicks named buttons or sends script commands, advances a counted number of frames,
// then reads dialogs, time scale, ball and save to see what came of it. SetUp launches the game
// and closes the login dialog first, so the tests start with the menu reachable. Frame counts
// stand for game time at 60 a second. The ranked fixture adds an HTTP server that answers on real
// time, so its test also has to wait by the clock.
class RunFlowTest : public GameUITest {
 protected:
  void SetUp() override {
    GameUITest::SetUp();
    Launch();
    CloseLogin();
    if (!ctx().player()) GTEST_SKIP() << "the game scene has no ball";
  }
  // Dereferences unchecked; SetUp skips the test when there is no player, so a body that runs has
  // one.
  PlayerControl& ball() { return *ctx().player(); }
  float Z() { return ball().transform().position().z; }
};

// The same scene with a ranking server on the loopback address.
class RankedRunFlowTest : public RunFlowTest {
 protected:
  // The reply and the address are set before the base SetUp, because that call already launches
  // the game.
  void SetUp() override {
    server.Answer(testing_support::LoopbackHttpServer::Mode::Reply, 200, "{}");
    setenv("ROLLRUN_RANKING_URL", server.base().c_str(), 1);
    RunFlowTest::SetUp();
  }
  // The variable belongs to the whole process, so it is emptied for tests that run later.
  void TearDown() override {
    RunFlowTest::TearDown();
    setenv("ROLLRUN_RANKING_URL", "", 1);
  }
  std::vector<testing_support::LoopbackHttpServer::Request> Uploads() const {
    std::vector<testing_support::LoopbackHttpServer::Request> out;
    for (auto& r : server.received())
      if (r.body.find("\"rpc\":201") != std::string::npos) out.push_back(r);
    return out;
  }
  // Frames about 1 ms apart until `done` holds (at most 4 s).
  template <class F>
  void FramesUntil(F done) {
    // Real time, since the server's answer does not depend on game frames. A timeout returns
    // silently, so callers must check the result themselves.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  testing_support::LoopbackHttpServer server;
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
  // 150 frames are 2.5 s and the next 40 bring it to about 3.2 s, so the count-down must end
  // between the two, although game time stands still.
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
  ASSERT_EQ(profile().ReviveTime(), 1) << "the desktop bridge has video";
  Frames(120);
  ball().Death();
  // 88 frames are 1.47 s and 4 more make 1.53 s, which brackets the 1.5 s delay.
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
  EXPECT_EQ(profile().ReviveTime(), 0);
  float z = Z();
  Frames(30);
  EXPECT_GT(Z(), z);

  // A second death in the same run goes straight to the result.
  ball().Death();
  // Past the 90 frames at which an offer would have come; the single revive is already spent.
  Frames(95);
  EXPECT_FALSE(Shown(DlgId::InSituReviveDlg));
  EXPECT_TRUE(Shown(DlgId::ResultDlg));
  EXPECT_TRUE(Shown(DlgId::RunIngDlg));
  Click("ResultDlg/FailControl/Panel/BackMainBtn");
  EXPECT_TRUE(Shown(DlgId::MainDlg));
}

TEST_F(RankedRunFlowTest, AnEndlessRunWithTheAutopilotOvertakesAndUploadsItsBest) {
  ASSERT_EQ(store().GetInt("maxScore"), 0);
  Run("start endless\nautopilot on");
  ASSERT_TRUE(Shown(DlgId::RunIngDlg));
  int overtaken = 0;
  // At most 90 s of game time, cut short by five overtakings or a death.
  for (int second = 0; second < 90 && overtaken < 5 && !ball().death; ++second) {
    Frames(60);
    overtaken = profile().transcendNun();
  }
  ASSERT_GE(overtaken, 1) << "rivals are overtaken while the HUD is up";
  EXPECT_EQ(ctx().runIngDlg()->transcendText->text, std::to_string(profile().transcendNun()));
  Run("autopilot off");
  int score = ball().score;
  ball().Death();
  Frames(2);
  EXPECT_EQ(store().GetInt("maxScore"), score);
  // An upload seen by the server is not enough: the unsent mark must also be back at 0. The 10
  // frames after it give a second upload a chance to show up.
  FramesUntil([&] { return !Uploads().empty() && store().GetInt("unsentMaxScore") == 0; });
  Frames(10);
  auto uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u) << "the new best goes to the ranking service, once";
  EXPECT_EQ(uploads[0].requestLine, "POST /ranks/ HTTP/1.1");
  EXPECT_TRUE(uploads[0].HasHeader("Content-Type: application/json"));
  EXPECT_TRUE(uploads[0].HasHeader("CLEARANCE: XQ_RV_PLOT"));
  EXPECT_TRUE(uploads[0].HasHeader("Content-Length: " + std::to_string(uploads[0].body.size())));
  EXPECT_EQ(uploads[0].body, R"({"data":{"rpc":201,"deviceID":")" + store().GetString("deviceID") + R"(","score":")" +
                                 std::to_string(score) + R"("}})");
  EXPECT_EQ(store().GetString("deviceID"), engine::SystemInfo::deviceUniqueIdentifier());
  // With the 2 and 10 frames above this makes at least 97 since the death, past the 90 the offer
  // takes.
  Frames(85);
  EXPECT_TRUE(Shown(DlgId::InSituReviveDlg)) << "every run start takes its revive from the video's availability";
}
