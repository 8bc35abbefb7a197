// The ball under the finger, in the air and in its speed bands.
#include "run/run_fixture.h"

#include "game/services/native_sdk.h"
#include "game/services/show_ad_tool.h"

using namespace run_test;
using engine::Vector3;

namespace {
float X(PlayerControl* p) { return p->Ball->transform().localPosition().x; }
float Y(PlayerControl* p) { return p->Ball->transform().localPosition().y; }
}  // namespace

class BallTest : public RunTest {};

TEST_F(BallTest, ADragTakesAStepThatStartsInsideTheBorderWholeThenSnapsBack) {
  PlayerControl* p = MakeBall();
  struct Case {
    float start, first, afterFirst, second, afterSecond;
  } cases[] = {
      {1.99f, 50, 2.49f, 10, 2},     // overshoots by one step; the next outward step snaps to the border
      {-1.99f, -50, -2.49f, 0, -2},  // a finger that moved by nothing at all snaps too
      {2.49f, -30, 2.19f, -30, 1.89f},  // inward steps are taken from beyond the border
      {0.5f, 20, 0.7f, -20, 0.5f},
  };
  for (const Case& c : cases) {
    p->Ball->transform().SetLocalPosition({c.start, 0, 0});
    Drag(c.first);
    EXPECT_NEAR(X(p), c.afterFirst, 1e-4f) << "from " << c.start;
    EXPECT_NEAR(p->motion().camera->transform().localPosition().x, c.afterFirst / 2, 1e-4f) << "camera follows half way";
    Drag(c.second);
    EXPECT_NEAR(X(p), c.afterSecond, 1e-4f) << "from " << c.start;
  }
  // Two fingers, or one that has not moved, do not steer.
  p->Ball->transform().SetLocalPosition({0, 0, 0});
  engine::Input::state().touches = {{0, {1, 1}, {40, 0}, engine::TouchPhase::Moved},
                                    {1, {9, 9}, {40, 0}, engine::TouchPhase::Moved}};
  Step();
  engine::Input::state().touches = {{0, {1, 1}, {40, 0}, engine::TouchPhase::Stationary}};
  Step();
  engine::Input::state().touches.clear();
  EXPECT_EQ(X(p), 0);
}

TEST_F(BallTest, AJumpRisesFor22FramesFallsAndVibratesOnceWhenItLands) {
  // The bridge keeps the device side until the scene goes, so it outlives the test body.
  static DesktopSdk sdk;
  sdk.calls.clear();
  NativeSdk::Install(&sdk);
  Make("ShowAdTool")->AddComponent<ShowAdTool>();
  PlayerControl* p = MakeBall();
  Step();
  auto vibrations = [&] {
    int n = 0;
    for (auto& c : sdk.calls) n += c.method == "vibrations" ? 1 : 0;
    return n;
  };
  p->btnJum();
  int rise = 0;
  float top = 0;
  while (!p->motion().grounded && rise < 100) {
    Step();
    ++rise;
    top = std::max(top, Y(p));
  }
  EXPECT_EQ(rise, 22);
  EXPECT_TRUE(p->motion().landingPending);
  // The W key and a pad do nothing while the ball is up.
  engine::Input::state().keysDown = {engine::KeyCode::W};
  Step();
  EXPECT_TRUE(p->motion().grounded);
  p->btnJum();
  EXPECT_TRUE(p->motion().grounded);
  // The fall step grows by the acceleration times the frame each frame.
  float y0 = Y(p);
  Step();
  float y1 = Y(p);
  Step();
  float y2 = Y(p);
  EXPECT_NEAR((y1 - y2) - (y0 - y1), 1.1f / 60, 1e-4f);
  int fall = 0;
  while (Y(p) != 0 && fall < 200) {
    Step();
    ++fall;
  }
  EXPECT_EQ(Y(p), 0);
  EXPECT_GT(top, 8);
  EXPECT_EQ(vibrations(), 1);
  Step(30);
  EXPECT_EQ(vibrations(), 1) << "standing on the ground does not vibrate again";
  EXPECT_EQ(p->motion().spin, p->playerSpeed) << "the landing restores the spin";
}

TEST_F(BallTest, SpeedBandsSwitchTheSpeedLinesAtTheirLowerBounds) {
  PlayerControl* p = MakeBall();
  auto* a1 = p->speed().bandAnimators[0].get();
  auto* a3 = p->speed().bandAnimators[2].get();
  struct Case {
    float speed, anim;
    bool third;
  } cases[] = {{15, 0.5f, false}, {29.9f, 0.5f, false}, {30, 0.6f, true},
               {39.9f, 0.6f, true}, {40, 1, true},      {50, 1, true}};
  for (const Case& c : cases) {
    p->playerSpeed = c.speed;
    Step();
    EXPECT_FLOAT_EQ(a1->speed, c.anim) << c.speed;
    EXPECT_FLOAT_EQ(p->speed().bandAnimators[1]->speed, c.anim) << c.speed;
    EXPECT_EQ(a3->gameObject().activeSelf(), c.third) << c.speed;
  }
  // Below 15 the animators keep what they had.
  p->playerSpeed = 14.9f;
  Step();
  EXPECT_FLOAT_EQ(a1->speed, 1);
  EXPECT_TRUE(a3->gameObject().activeSelf());
}

TEST_F(BallTest, DistanceCountsFromZeroAndTheScoreKeepsItsLastOvertakeCount) {
  UserData* u = MakeProfile();
  PlayerControl* p = MakeBall();
  Step(10);
  EXPECT_EQ(p->score2, 0) << "the root starts 16 units before the line";
  p->transform().SetPosition({0, 0, 100.7f});
  u->SetTranscendNun(3);
  Step();
  EXPECT_EQ(p->score2, 100) << "whole units, counted before this frame's move";
  EXPECT_EQ(p->score, 3);
  u->SetTranscendNun(0);
  Step();
  EXPECT_EQ(p->score, 3);
}

TEST_F(BallTest, NothingMovesWhileDeadOrPaused) {
  PlayerControl* p = MakeBall();
  Step();
  for (auto pause : {0.0f, 0.5f}) {
    engine::Time::timeScale = pause;
    Vector3 at = p->transform().position();
    Drag(40);
    EXPECT_EQ(p->transform().position(), at);
    EXPECT_EQ(X(p), 0);
  }
  engine::Time::timeScale = 1;
  p->death = true;
  Vector3 at = p->transform().position();
  Step(5);
  EXPECT_EQ(p->transform().position(), at);
}
