#include "game/services/show_ad_tool.h"

#include <functional>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/services/native_sdk.h"
#include "support/scene_fixture.h"

class ShowAdToolTest : public SceneTest {
 protected:
  DesktopSdk sdk;
  ShowAdTool* bridge = nullptr;
  std::vector<bool> music;  // true: paused
  void SetUp() override {
    SceneTest::SetUp();
    sdk.videoAnswerFrames = 0;  // answers come from the test
    // Installed before the bridge is made, so that its first frame, run by Step below, already
    // finds an SDK.
    NativeSdk::Install(&sdk);
    bridge = Make("ShowAdTool")->AddComponent<ShowAdTool>();
    bridge->musicPause = [this](bool p) { music.push_back(p); };
    Step();
  }
  void TearDown() override {
    // The scene and its bridge go first, while the SDK is still installed; only then is the
    // pointer to this fixture's member cleared.
    SceneTest::TearDown();
    NativeSdk::Install(nullptr);
  }
};

TEST_F(ShowAdToolTest, OnlyTheLatestCompletionIsPaidAndOnlyOnce) {
  int first = 0, second = 0;
  bridge->ShowAdOrbo("Video", 1, [&] { ++first; });
  bridge->ShowAdOrbo("Video", 2, [&] { ++second; });
  // Stopped by hand, so the 1 expected below can only have come from the close.
  engine::Time::timeScale = 0;
  bridge->gameObject().SendMessage("ToOrbo", "VideoClose");
  bridge->gameObject().SendMessage("ToOrbo", "VideoClose");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(music, (std::vector<bool>{true, true, false}));  // the second close had nothing waiting
  ASSERT_GE(sdk.calls.size(), 2u);
  EXPECT_EQ(sdk.calls.back().method, "showAd");
  EXPECT_EQ(sdk.calls.back().args, (std::vector<std::string>{"Video", "2"}));
}

TEST_F(ShowAdToolTest, AnAnswerReachesOnlyTheRequestStandingWhenItComes) {
  // How a request ends, then a late "VideoClose": it must pay nothing and leave a paused
  // game paused.
  struct Case {
    const char* name;
    std::function<void(ShowAdTool::VideoTicket)> end;
  };
  const Case cases[] = {
      {"error", [&](ShowAdTool::VideoTicket) { bridge->ToOrbo("VideoError"); }},
      {"withdrawn", [&](ShowAdTool::VideoTicket t) { bridge->CancelVideo(t); }},
      {"watched", [&](ShowAdTool::VideoTicket) { bridge->ToOrbo("VideoClose"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int paid = 0;
    // The list is shared by the cases, and each must add exactly one pause and one resume of its
    // own.
    music.clear();
    auto ticket = bridge->ShowAdOrbo("Video", 3, [&] { ++paid; });
    // 0 is what standingVideo() gives when nothing waits, so a real request needs another number.
    ASSERT_NE(ticket, 0u);
    engine::Time::timeScale = 0;
    c.end(ticket);
    EXPECT_EQ(paid, std::string(c.name) == "watched" ? 1 : 0);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(music, (std::vector<bool>{true, false}));
    EXPECT_EQ(bridge->standingVideo(), 0u);

    engine::Time::timeScale = 0;  // a pause menu, say
    bridge->ToOrbo("VideoClose");
    // The ticket has already ended here, so withdrawing it must not resume the music a second time
    // or touch the clock.
    bridge->CancelVideo(ticket);
    EXPECT_EQ(paid, std::string(c.name) == "watched" ? 1 : 0) << "a stray close pays nothing";
    EXPECT_EQ(engine::Time::timeScale, 0) << "and does not unpause";
    EXPECT_EQ(music.size(), 2u);
    engine::Time::timeScale = 1;
  }
}

TEST_F(ShowAdToolTest, AnOlderTicketCannotWithdrawANewerRequest) {
  int first = 0, second = 0;
  auto t1 = bridge->ShowAdOrbo("Video", 1, [&] { ++first; });
  auto t2 = bridge->ShowAdOrbo("Video", 4, [&] { ++second; });
  EXPECT_NE(t1, t2);
  bridge->CancelVideo(t1);
  EXPECT_EQ(bridge->standingVideo(), t2);
  bridge->ToOrbo("VideoClose");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(ShowAdToolTest, AVideoTheNativeSideNeverAnswersFailsAfterItsTimeOut) {
  // Half a second is 30 frames at 1/60 s. The checks after 20 and 40 frames leave ten frames of
  // room on either side.
  bridge->videoTimeoutSeconds = 0.5;
  int paid = 0;
  bridge->ShowAdOrbo("Video", 1, [&] { ++paid; });
  // With the clock stopped the time-out must still run down, so it cannot be counted in scaled
  // time.
  engine::Time::timeScale = 0;
  Step(20);
  EXPECT_EQ(bridge->standingVideo(), 1u) << "still waiting";
  Step(20);
  EXPECT_EQ(bridge->standingVideo(), 0u);
  EXPECT_EQ(engine::Time::timeScale, 1);
  EXPECT_EQ(bridge->haveVideo, "no") << "no more offers that need a video";
  bridge->ToOrbo("VideoClose");
  EXPECT_EQ(paid, 0);
}

TEST_F(ShowAdToolTest, ScriptsSteerTheStandIn) {
  struct Case {
    const char* answer;
    int frames;
    int paidAfter;      // after `frames` + 1 frames
    bool standingAfter;
  };
  const Case cases[] = {
      {"watched", 10, 1, false},
      {"closed", 10, 0, false},
      {"error", 10, 0, false},  // answered on the next frame, long before 10
      {"none", 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(bridge->gameObject().SendMessage("StandIn", std::string("answer ") + c.answer));
    ASSERT_TRUE(bridge->gameObject().SendMessage("StandIn", "frames " + std::to_string(c.frames)));
    int paid = 0;
    bridge->ShowAdOrbo("Video", 1, [&] { ++paid; });
    Step(2);
    EXPECT_EQ(bridge->standingVideo() != 0, std::string(c.answer) != "error") << "after 2 frames";
    Step(c.frames);
    EXPECT_EQ(paid, c.paidAfter);
    EXPECT_EQ(bridge->standingVideo() != 0, c.standingAfter);
    // The "none" case leaves its request standing; without this it would run on into the next
    // case.
    bridge->CancelVideo(bridge->standingVideo());
  }
  bridge->gameObject().SendMessage("StandIn", "video no");
  EXPECT_EQ(bridge->haveVideo, "no");
  bridge->gameObject().SendMessage("StandIn", "video yes");
  EXPECT_EQ(bridge->haveVideo, "yes");
  engine::Debug::ClearRecent();
  bridge->gameObject().SendMessage("StandIn", "frames many");
  EXPECT_FALSE(engine::Debug::Recent().empty()) << "a bad control is logged";
  // The 10 was set by the last case of the loop, so a number that cannot be read leaves the old
  // one in place.
  EXPECT_EQ(sdk.videoAnswerFrames, 10);
}

TEST_F(ShowAdToolTest, TheBackKeyReachesTheBridgeAndTheVersionItsLabel) {
  int back = 0;
  bridge->backKey = [&] { ++back; };
  engine::Input::state().keysDown.push_back(engine::KeyCode::Escape);
  Step();
  EXPECT_EQ(back, 1);
  // The press belongs to one frame, so a further frame must not report it again.
  Step();
  EXPECT_EQ(back, 1);

  auto* label = Make("Version")->AddComponent<engine::Text>();
  auto* other = Make("Bridge2")->AddComponent<ShowAdTool>();
  // Set before this bridge's first Step. The fixture's bridge has already had its first frame,
  // hence the second one.
  other->Version = label;
  Step();
  EXPECT_EQ(label->text, ShowAdTool::AppVersion());
  EXPECT_FALSE(label->text.empty());
}

TEST_F(ShowAdToolTest, WithoutTheNativeClassEverythingIsSkipped) {
  Step();
  scene->DestroyImmediate(&bridge->gameObject());
  NativeSdk::Remove();
  auto* lone = Make("Bridge2")->AddComponent<ShowAdTool>();
  Step();
  EXPECT_EQ(lone->haveVideo, "no") << "so the offers that need a video are not made";
  EXPECT_EQ(lone->haveDouyin, "no");
  int paid = 0;
  engine::Time::timeScale = 0;
  lone->ShowAdOrbo("Video", 1, [&] { ++paid; });
  EXPECT_EQ(engine::Time::timeScale, 1) << "a video that cannot be shown does not freeze the game";
  EXPECT_EQ(lone->standingVideo(), 0u);
  lone->Vibrate();
  lone->ToOrbo("VideoClose");
  EXPECT_EQ(paid, 0);
  // The first bridge may have left calls in the list, so the check is only that the last one is
  // not a vibration.
  EXPECT_TRUE(sdk.calls.empty() || sdk.calls.back().method != "vibrations");
}

TEST_F(ShowAdToolTest, DesktopStandInAnswersAWatchedVideo) {
  sdk.videoAnswerFrames = 5;
  int paid = 0;
  bridge->ShowAdOrbo("Video", 1, [&] { ++paid; });
  Step(4);
  EXPECT_EQ(paid, 0);
  Step(2);
  EXPECT_EQ(paid, 1);
}
