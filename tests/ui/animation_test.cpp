/*
 * Exercises clip playback and animator state changes by stepping whole frames and reading the
 * results back from a small object tree. Each test gives the host an Animation or Animator whose
 * curves drive the object named Child, while a recorder on the same host logs every clip event
 * with its frame number. Sixty steps make one second, so a time in a clip translates directly into
 * a frame in the log. Clips have to be assigned before Play, and the recorder has to sit on the
 * animated object to hear its events.
 */
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/time.h"
#include "ui_fixture.h"

using namespace engine;

namespace {
class Events : public Behaviour {
 public:
  std::vector<std::string> got;
  bool OnMessage(std::string_view method, std::string_view argument) override {
    // Writes name, argument and frame as one string, such as "Hide(end)@60"; an empty argument
    // drops the brackets, giving "Half@30".
    got.push_back(std::string(method) + (argument.empty() ? "" : "(" + std::string(argument) + ")") + "@" +
                  std::to_string(Time::frameCount));
    return true;
  }
};

AnimKeyframe Key(float t, std::vector<float> v) { return {t, std::move(v)}; }

// Both curves run in a straight line from the first key to the last, so a test can work out any
// value from the share of the length played. The path "Child" is looked up below the animated
// object, which therefore needs a child of that name.
AnimationClip Pop(const char* name, float length, WrapMode wrap = WrapMode::Once) {
  AnimationClip c;
  c.name = name;
  c.length = length;
  c.wrapMode = wrap;
  c.curves.push_back({"Child", "scale", false, {Key(0, {1, 1}), Key(length, {2, 2})}});
  c.curves.push_back({"Child", "color", false, {Key(0, {1, 1, 1, 1}), Key(length, {1, 0, 0, 0.5f})}});
  return c;
}

using Log = std::vector<std::string>;
}  // namespace

class AnimationTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    host = Box("Host", 360, 640, 100, 100);
    child = Box("Child", 0, 0, 50, 50, host);
    events = host->AddComponent<Events>();
    anim = host->AddComponent<Animation>();
  }
  float ChildScale() const { return child->transform().localScale().x; }
  GameObject* host = nullptr;
  GameObject* child = nullptr;
  Events* events = nullptr;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, ClipsInterpolateStopAtTheirEndAndFireEventsOnce) {
  AnimationClip c = Pop("TranscendAnim", 1.0f);
  c.events = {{0.5f, "Half", ""}, {1.0f, "Hide", "end"}};
  anim->clips = {c};

  EXPECT_FALSE(anim->Play("NoSuchClip"));
  EXPECT_FALSE(anim->isPlaying());
  ASSERT_TRUE(anim->Play("TranscendAnim"));
  EXPECT_TRUE(anim->IsPlaying("TranscendAnim"));
  EXPECT_EQ(anim->playingClip(), "TranscendAnim");
  Step(15);  // a quarter second
  // 15 frames are 0.25 s of a 1 s clip: scale is 1 + 0.25 * (2 - 1) = 1.25 and green is 1 - 0.25 =
  // 0.75.
  EXPECT_NEAR(ChildScale(), 1.25f, 1e-3);
  EXPECT_NEAR(child->GetComponent<Image>()->color.g, 0.75f, 1e-3);
  EXPECT_TRUE(events->got.empty());

  // 15 + 45 = 60 frames bring the clip exactly to its length, so the event placed on the last
  // instant must still fire.
  Step(45);
  EXPECT_FALSE(anim->isPlaying()) << "a clip that does not repeat stops at its end";
  EXPECT_FLOAT_EQ(ChildScale(), 2);
  EXPECT_FLOAT_EQ(child->GetComponent<Image>()->color.a, 0.5f);
  EXPECT_EQ(events->got, (Log{"Half@30", "Hide(end)@60"}));
  Step(30);
  EXPECT_EQ(events->got.size(), 2u);

  // Playing again starts from the first frame.
  anim->Play("TranscendAnim");
  // Read without a step in between: Play itself applies the first key, so the old end value of 2
  // must not linger.
  EXPECT_FLOAT_EQ(ChildScale(), 1);
}

TEST_F(AnimationTest, RealTimeClipsPlayWhileTheGameIsFrozen) {
  AnimationClip c = Pop("CountDown", 1.0f);
  c.events = {{1.0f, "Hide", ""}};
  anim->clips = {c};
  anim->unscaledTime = true;
  GameObject* other = Box("Other", 100, 100, 10, 10);
  // Carries the name Child as well, because Pop's curves find their target by that name under
  // whichever object plays them.
  Box("Child", 0, 0, 10, 10, other);
  auto* frozen = other->AddComponent<Animation>();
  frozen->clips = {Pop("Pulse", 1.0f)};

  Time::timeScale = 0;
  anim->Play("CountDown");
  frozen->Play("Pulse");
  Step(60);
  // Frames are still counted at time scale 0, so one unscaled second ends at frame 60.
  EXPECT_EQ(events->got, (Log{"Hide@60"}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(frozen->IsPlaying("Pulse")) << "game time stands still at time scale 0";
  EXPECT_FLOAT_EQ(other->transform().Find("Child")->localScale().x, 1);
}

TEST_F(AnimationTest, LoopsRepeatAndDisablingStopsAutoPlayRestarts) {
  AnimationClip c = Pop("Spin", 0.5f, WrapMode::Loop);
  c.events = {{0.25f, "Tick", ""}};
  anim->clips = {c};
  anim->playAutomatically = true;
  anim->Play();
  // 60 frames cover two cycles of 0.5 s, with Tick due at 0.25 s and 0.75 s.
  Step(60);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_EQ(events->got.size(), 2u) << "one event per cycle";

  host->SetActive(false);
  EXPECT_FALSE(anim->isPlaying());
  host->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Spin")) << "shown again, it plays from the start";
  EXPECT_FLOAT_EQ(anim->time(), 0);
}

TEST_F(AnimationTest, AnimatorTriggersTakeTransitionsAndClipEndsAreHeard) {
  auto* animator = host->AddComponent<Animator>();
  AnimatorState idle{"Idle", Pop("Idle", 1.0f, WrapMode::ClampForever), ""};
  AnimationClip show = Pop("Show", 0.25f);
  show.events = {{0.25f, "ShowAnimComplete", ""}};
  AnimatorState showState{"Show", show, "Idle"};
  animator->states = {idle, showState, {"Hide", Pop("Hide", 0.25f), ""}};
  // The first field is the state a transition leaves; an empty one matches whatever state is
  // current, which is how Idle reaches Show.
  animator->transitions = {{"", "Show", "Show"}, {"Show", "Hide", "Hide"}};
  std::vector<std::string> ended;
  animator->AddEndListener([&](const std::string& s) { ended.push_back(s); });
  // The animator enters its first state when it goes live.
  host->SetActive(false);
  host->SetActive(true);
  EXPECT_EQ(animator->currentState(), "Idle");

  animator->SetTrigger("Hide");  // no transition from Idle uses it: it waits
  animator->SetTrigger("Show");
  EXPECT_EQ(animator->currentState(), "Idle") << "triggers wait for the animator's step";
  Step();
  EXPECT_EQ(animator->currentState(), "Hide") << "Show was taken, then the waiting Hide from Show";
  EXPECT_EQ(animator->triggerCount(), 2);
  EXPECT_EQ(animator->lastTrigger(), "Show");

  animator->Play("Show");
  // The 0.25 s clip needs 15 frames; the sixteenth leaves room for the move to the next state.
  Step(16);
  EXPECT_EQ(ended, (Log{"Show"}));
  EXPECT_EQ(events->got.size(), 1u);
  // Compares only the start of the entry, so the frame number after it does not matter.
  EXPECT_EQ(events->got[0].rfind("ShowAnimComplete", 0), 0u);
  EXPECT_EQ(animator->currentState(), "Idle") << "a state's end leads to its next state";

  animator->enabled = false;
  animator->SetTrigger("Show");
  Step(5);
  EXPECT_EQ(animator->currentState(), "Idle") << "a disabled animator holds its state";
}
