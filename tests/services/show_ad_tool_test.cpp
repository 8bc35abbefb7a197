#include "game/services/show_ad_tool.h"

#include "engine/game_object.h"
#include "engine/time.h"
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
    NativeSdk::Install(&sdk);
    bridge = Make("ShowAdTool")->AddComponent<ShowAdTool>();
    bridge->musicPause = [this](bool p) { music.push_back(p); };
    Step();
  }
  void TearDown() override {
    SceneTest::TearDown();
    NativeSdk::Install(nullptr);
  }
};

TEST_F(ShowAdToolTest, OnlyTheLatestCompletionIsPaidAndOnlyOnce) {
  int first = 0, second = 0;
  bridge->ShowAdOrbo("Video", 1, [&] { ++first; });
  bridge->ShowAdOrbo("Video", 2, [&] { ++second; });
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

TEST_F(ShowAdToolTest, AFailedVideoPaysNothingAndKeepsTheCompletionWaiting) {
  int paid = 0;
  bridge->ShowAdOrbo("Video", 3, [&] { ++paid; });
  engine::Time::timeScale = 0;
  bridge->ToOrbo("VideoError");
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(engine::Time::timeScale, 1);
  bridge->ToOrbo("VideoClose");
  EXPECT_EQ(paid, 1);
}

TEST_F(ShowAdToolTest, WithoutTheNativeClassEverythingIsSkipped) {
  Step();
  scene->DestroyImmediate(&bridge->gameObject());
  NativeSdk::Remove();
  auto* lone = Make("Bridge2")->AddComponent<ShowAdTool>();
  Step();
  int paid = 0;
  lone->ShowAdOrbo("Video", 1, [&] { ++paid; });
  lone->Vibrate();
  lone->ToOrbo("VideoClose");
  EXPECT_EQ(paid, 1);  // the completion still runs on a close; no native call happened
  EXPECT_EQ(lone->haveVideo, "yes");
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
