// The world's colour cycle.
#include "run/run_fixture.h"

#include "game/run/colour_theme.h"

using namespace run_test;
using engine::Color;

// FadeStep moves a channel by a fixed 0.001 toward its target and leaves a channel that already
// equals it. Red starts 0.0004 above the target, so one step lands 0.0006 below it and the next
// goes back to 0.2004. A finished fade can therefore swing around its target by less than one
// step.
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

// At 60 frames a second, 20 s is 1200 frames and 6 s is 360.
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
  // The frame stepped while dead must not count toward the cycle, or the first wait below would
  // come out shorter than 1200.
  p->death = true;  // keep the ball where it is; the cycle needs it alive though
  Step();
  p->death = false;
  // Each change picks an index other than the last one, so a change shows as a new index.
  auto runUntilChange = [&](int limit) {
    // The first change is seen by ChangeSkyBool turning true. After that the flag stays set, so
    // later changes are seen by the index.
    int index = cc->changeIndex, frames = 0;
    bool first = !cc->ChangeSkyBool;
    while (frames < limit) {
      Step();
      ++frames;
      if (first ? cc->ChangeSkyBool : cc->changeIndex != index) break;
    }
    // Without a change this returns the limit, 5000, which fails the frame checks below.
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
  // A change has just come, and the themes lie at least 0.4 apart, more than 360 steps of 0.001
  // cover. The sky is still on its way, so a colour that holds still shows the pause works.
  Color sky0 = cam->backgroundColor;
  int t1 = cc->changeColour.ChangeTime1;
  Step(100);
  EXPECT_EQ(cam->backgroundColor, sky0);
  EXPECT_EQ(cc->changeColour.ChangeTime1, t1);
}

TEST_F(ColourTest, SkyFloorsAndHighWallAllSettleOnTheChosenThemesColours) {
  MakeProfile();
  PlayerControl* p = MakeBall();
  auto* cam = Make("Camera")->AddComponent<engine::Camera>();
  cam->backgroundColor = {0.45f, 0.45f, 0.45f, 1};
  auto* sky = Make("SkyColor")->AddComponent<SkyColor>();
  sky->SkyBgColor = {{0.40f, 0.42f, 0.44f, 1}, {0.50f, 0.48f, 0.46f, 1}, {0.45f, 0.50f, 0.40f, 1}};
  // The two floor lists share no value, so a surface painted from the wrong list fails the checks.
  sky->floorColor1 = {{0.30f, 0.30f, 0.30f, 1}, {0.35f, 0.35f, 0.35f, 1}, {0.40f, 0.40f, 0.40f, 1}};
  sky->floorColor2 = {{0.60f, 0.60f, 0.60f, 1}, {0.65f, 0.65f, 0.65f, 1}, {0.70f, 0.70f, 0.70f, 1}};
  sky->MainCamera = cam;
  for (int i = 0; i < 2; ++i) {
    sky->floorMaterial.push_back(std::make_shared<engine::Material>());
    sky->floorMaterial.back()->color = {0.5f, 0.5f, 0.5f, 1};
  }
  sky->highWallMaterial = std::make_shared<engine::Material>();
  sky->highWallMaterial->color = {0.5f, 0.5f, 0.5f, 1};
  auto* cc = Make("ChangeColor")->AddComponent<ChangeColor>();
  p->death = true;  // keep the ball where it is
  Step();
  p->death = false;
  // The first change comes at 20 s; 300 frames later every fade has arrived (at most 0.25
  // away, 0.001 a frame), and the next change is 60 frames further.
  Step(1200 + 300);
  // Whichever theme was picked, the same index must hold for sky, fog, floors and wall.
  size_t i = static_cast<size_t>(cc->changeIndex);
  // The tolerance is one fade step plus a little for rounding. Alpha is left out because FadeStep
  // does not change it.
  auto near = [](engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) <= 0.0011f && std::fabs(a.g - b.g) <= 0.0011f && std::fabs(a.b - b.b) <= 0.0011f;
  };
  EXPECT_TRUE(near(cam->backgroundColor, sky->SkyBgColor[i])) << "the sky is the theme's sky";
  EXPECT_TRUE(near(engine::RenderSettings::fogColor, sky->SkyBgColor[i])) << "the fog follows the sky";
  EXPECT_TRUE(near(sky->floorMaterial[0]->color, sky->floorColor1[i]));
  EXPECT_TRUE(near(sky->floorMaterial[1]->color, sky->floorColor2[i]));
  EXPECT_TRUE(near(sky->highWallMaterial->color, sky->floorColor2[i])) << "the high wall takes the second floor colour";
}
