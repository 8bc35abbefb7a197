// The world's colour cycle.
#include "run/run_fixture.h"

#include "game/run/change_color.h"
#include "game/run/change_colour.h"
#include "game/run/sky_color.h"

using namespace run_test;
using engine::Color;

TEST(ColourFade, EachChannelMovesByAThousandthAndOvershootsAroundItsTarget) {
  Color c{0.2004f, 0.5f, 0.9f, 0.3f};
  Color target{0.2f, 0.5f, 1.0f, 1.0f};
  Color a = FadeStep(c, target);
  EXPECT_NEAR(a.r, 0.1994f, 1e-6f);
  EXPECT_EQ(a.g, 0.5f);
  EXPECT_NEAR(a.b, 0.901f, 1e-6f);
  EXPECT_EQ(a.a, 0.3f) << "alpha is not faded";
  Color b = FadeStep(a, target);
  EXPECT_NEAR(b.r, 0.2004f, 1e-6f) << "and back past the target";
}

class ColourTest : public RunTest {};

TEST_F(ColourTest, TheWorldChangesColourAfter20SecondsOfRunningThenEvery6) {
  MakeProfile();
  PlayerControl* p = MakeBall();
  engine::GameObject* holder = Make("SkyColor");
  auto* cam = Make("Camera")->AddComponent<engine::Camera>();
  auto* sky = holder->AddComponent<SkyColor>();
  sky->SkyBgColor = {{0.1f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f}};
  sky->floorColor1 = sky->SkyBgColor;
  sky->floorColor2 = sky->SkyBgColor;
  sky->MainCamera = cam;
  auto* cc = Make("ChangeColor")->AddComponent<ChangeColor>();
  p->death = true;  // keep the ball where it is; the cycle needs it alive though
  Step();
  p->death = false;
  // Each change picks an index other than the last one, so a change shows as a new index.
  auto runUntilChange = [&](int limit) {
    int index = cc->changeIndex, frames = 0;
    bool first = !cc->ChangeSkyBool;
    while (frames < limit) {
      Step();
      ++frames;
      if (first ? cc->ChangeSkyBool : cc->changeIndex != index) break;
    }
    return frames;
  };
  EXPECT_EQ(runUntilChange(5000), 1200);
  EXPECT_TRUE(cc->ChangeSkyBool);
  int last = cc->changeIndex;
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(runUntilChange(5000), 360);
    EXPECT_NE(cc->changeIndex, last);
    last = cc->changeIndex;
  }
  // Paused, nothing counts and nothing fades.
  engine::Time::timeScale = 0;
  Color sky0 = cam->backgroundColor;
  int t1 = cc->changeColour.ChangeTime1;
  Step(100);
  EXPECT_EQ(cam->backgroundColor, sky0);
  EXPECT_EQ(cc->changeColour.ChangeTime1, t1);
}
