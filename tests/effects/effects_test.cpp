// The world bender, the luminosity pass and the frame-rate label.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/effects/fog_with_depth_texture.h"
#include "game/context/game_context.h"
#include "game/run/player_control.h"
#include "game/ui/show_fps.h"
#include "game/effects/world_curver.h"
#include "support/scene_fixture.h"

namespace {


// Fixture for the tests of this file. It fixes the random seed, so drawn targets repeat from run
// to run, and binds a ball whose only role is its death flag.
class EffectsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Shader::Reset();
    engine::Random::InitState(5);
    // A ball controller that never runs a frame: the effects only ask whether it is dead.
    ball_ = scene->CreateInactive("Ball")->AddComponent<PlayerControl>();
    // The curver under test gets its ball through the context of this scene, so the binding has to
    // follow SceneTest::SetUp, which makes the scene.
    GameContext::Of(*scene).player.Bind(ball_);
    SetRunning(true);
  }
  // The clock and the image-effect flag are static and outlive the scene; left changed, they would
  // leak into the next test.
  void TearDown() override {
    ShowFPS::SetClock(nullptr);
    engine::Shader::supportsImageEffects = true;
    SceneTest::TearDown();
  }
  WorldCurver* Curver(float up, float side) {
    auto* c = Make("Curver")->AddComponent<WorldCurver>();
    c->UpOrDown = up;
    c->LeftOrRight = side;
    return c;
  }
  // 999 is the fallback for a global never written. It lies far from the values expected below, so
  // a bend that was not passed on fails the comparison.
  static float Up() { return engine::Shader::GetGlobalFloat("_UpOrDown", 999); }
  static float Side() { return engine::Shader::GetGlobalFloat("_LeftOrRight", 999); }
  void SetRunning(bool on) { ball_->death = !on; }
  PlayerControl* ball_ = nullptr;
};

// From 0 to -300 in steps of 0.5 takes 600 frames: after 599 the bend is -299.5 and change1 is
// still set, and frame 600 lands exactly and clears it. The shader gets a hundredth of each value,
// so -300 arrives as -3 and 10 as 0.1.
TEST_F(EffectsTest, BendGlidesHalfAUnitPerFrameToItsTarget) {
  WorldCurver* c = Curver(0, 10);
  c->time3 = 100000;  // no new targets during the test
  c->randomUpOrDown = -300;
  c->randomLeftOrRight = 10;
  c->change1 = true;
  Step(599);
  EXPECT_FLOAT_EQ(c->UpOrDown, -299.5f);
  EXPECT_TRUE(c->change1);
  Step();
  EXPECT_FLOAT_EQ(c->UpOrDown, -300.0f);
  EXPECT_FALSE(c->change1);
  EXPECT_FLOAT_EQ(Up(), -3.0f);
  EXPECT_FLOAT_EQ(Side(), 0.1f);
  Step(10);
  EXPECT_FLOAT_EQ(c->UpOrDown, -300.0f);  // arrived: it stays
}

// From 0.25 the half-unit steps reach -1.75, then -2.25, then -1.75 again. They straddle -2
// without ever equalling it, so change1 is never cleared.
TEST_F(EffectsTest, BendOffTheHalfUnitGridNeverLands) {
  WorldCurver* c = Curver(0.25f, 0);
  c->time3 = 100000;
  c->randomUpOrDown = -2;
  c->change1 = true;
  Step(400);
  EXPECT_TRUE(c->change1);
  EXPECT_LE(std::fabs(c->UpOrDown + 2), 0.5f);
  float a = c->UpOrDown;
  Step();
  EXPECT_FLOAT_EQ(std::fabs(c->UpOrDown - a), 0.5f);  // still stepping back and forth
}

// At 60 frames a second the first draw falls on frame 60, not 59. Then time2 counts whole seconds
// and returns to 0 when it reaches the drawn time3: with a wait of 5 it reads 4 after 299 frames
// and 0 after 300.
TEST_F(EffectsTest, TargetsAreDrawnAfterOneSecondThenEveryFiveToNine) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    engine::Random::InitState(seed);
    WorldCurver* c = Curver(-200, 0);
    Step(59);
    EXPECT_FALSE(c->change1);
    Step();
    EXPECT_TRUE(c->change1 && c->change2);
    EXPECT_GE(c->randomUpOrDown, -400);
    EXPECT_LE(c->randomUpOrDown, -151);  // always a downward curve
    EXPECT_GE(c->randomLeftOrRight, -400);
    EXPECT_LE(c->randomLeftOrRight, 399);
    EXPECT_GE(c->time3, 5);
    EXPECT_LE(c->time3, 9);
    int wait = c->time3;
    Step(60 * wait - 1);
    EXPECT_EQ(c->time2, wait - 1);
    Step();
    EXPECT_EQ(c->time2, 0);
    // Destroy takes effect at the end of a frame, hence the Step. A curver left alive would go on
    // drawing from the same random sequence as the next one.
    engine::Destroy(&c->gameObject());
    Step();
  }
}

TEST_F(EffectsTest, BendFreezesWhenTheBallIsDeadOrTheGamePausedButIsStillFed) {
  struct Case {
    bool running;
    float timeScale;
  };
  // Half speed freezes the bend just as a full pause does: only a time scale of 1 is seen to let
  // it run.
  for (Case k : {Case{false, 1}, Case{true, 0}, Case{true, 0.5f}}) {
    WorldCurver* c = Curver(-120, 40);
    c->randomUpOrDown = -300;
    c->change1 = true;
    SetRunning(k.running);
    engine::Time::timeScale = k.timeScale;
    // 90 frames is more than the one second a running curver needs to count, so zeros in time1 and
    // time2 show that the counting stopped too.
    Step(90);
    EXPECT_EQ(c->time1, 0);
    EXPECT_EQ(c->time2, 0);
    EXPECT_FLOAT_EQ(c->UpOrDown, -120.0f);
    EXPECT_FLOAT_EQ(Up(), -1.2f);
    c->UpOrDown = -50;  // set from outside: the next frame passes it on all the same
    Step();
    EXPECT_FLOAT_EQ(Up(), -0.5f);
    EXPECT_FLOAT_EQ(Side(), 0.4f);
    engine::Time::timeScale = 1;
    SetRunning(true);
    engine::Destroy(&c->gameObject());
    Step();
  }
}

class LuminosityTest : public EffectsTest {
 protected:
  // AddComponent has already run Awake and OnEnable when curShader is set here. That is early
  // enough, because the shader is checked at Start, in the first Step.
  FogWithDepthTexture* OnCamera(const char* shader) {
    engine::GameObject* o = Make("Main Camera");
    camera = o->AddComponent<engine::Camera>();
    auto* fx = o->AddComponent<FogWithDepthTexture>();
    fx->curShader = shader;
    return fx;
  }
  engine::Camera* camera = nullptr;
};

// An amount of 1.7 reaches the material as 1 and -0.2 as 0. The material is fetched through the
// camera's effect list, so this also covers the registration with the camera.
TEST_F(LuminosityTest, AmountIsClampedAndReachesEveryImage) {
  FogWithDepthTexture* fx = OnCamera("Rollrun/Luminosity");
  Step();
  ASSERT_TRUE(fx->enabled());
  ASSERT_EQ(camera->imageEffects.size(), 1u);
  EXPECT_TRUE(camera->depthTextureMode);
  fx->grayScaleAmout = 1.7f;
  Step();
  const engine::Material* m = camera->imageEffects[0]->OnRenderImage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "Rollrun/Luminosity");
  EXPECT_FLOAT_EQ(m->GetFloat("_LuminosityAmount"), 1.0f);
  fx->grayScaleAmout = -0.2f;
  Step();
  EXPECT_FLOAT_EQ(camera->imageEffects[0]->OnRenderImage()->GetFloat("_LuminosityAmount"), 0.0f);

  // A shader taken away later lets the picture through unchanged.
  fx->curShader.clear();
  EXPECT_EQ(fx->OnRenderImage(), nullptr);
}

// Three separate reasons to give up: no shader name, a name that cannot be found, and a good
// shader on a device without image effects. In each case the effect must also be missing from the
// camera's list, not merely disabled.
TEST_F(LuminosityTest, MissingOrUnsupportedShaderDisablesTheEffectAtStart) {
  struct Case {
    const char* shader;
    bool deviceSupports;
  };
  for (Case c : {Case{"", true}, Case{"Rollrun/NoSuchShader", true}, Case{"Rollrun/Luminosity", false}}) {
    engine::Shader::supportsImageEffects = c.deviceSupports;
    FogWithDepthTexture* fx = OnCamera(c.shader);
    Step();
    EXPECT_FALSE(fx->enabled()) << c.shader;
    EXPECT_TRUE(camera->imageEffects.empty()) << c.shader;
    engine::Destroy(&fx->gameObject());
    Step();
    engine::Shader::supportsImageEffects = true;
  }
}

// There is no Step between the calls: SetEnabled drops the material and leaves the camera's list
// at once, and enabling again adds exactly one entry.
TEST_F(LuminosityTest, MaterialIsDroppedWhenDisabledAndRemadeAfter) {
  FogWithDepthTexture* fx = OnCamera("Rollrun/Luminosity");
  Step();
  ASSERT_NE(fx->OnRenderImage(), nullptr);
  EXPECT_NE(fx->curMaterial, nullptr);
  fx->SetEnabled(false);
  EXPECT_EQ(fx->curMaterial, nullptr);
  EXPECT_TRUE(camera->imageEffects.empty());
  fx->SetEnabled(true);
  EXPECT_EQ(camera->imageEffects.size(), 1u);
  EXPECT_NE(fx->OnRenderImage(), nullptr);
}

// FakeClock is a plain function, so the time it returns lives in a variable that the test moves
// forward by hand.
double g_clock = 0;
double FakeClock() { return g_clock; }

TEST_F(EffectsTest, FrameRateLabelShowsTheRateOverHalfASecondWithTwoDecimals) {
  g_clock = 0;
  // Installed before the ShowFPS component exists, so every reading it takes comes from g_clock.
  ShowFPS::SetClock(&FakeClock);
  engine::GameObject* o = Make("FPS");
  o->AddComponent<engine::RectTransform>();
  auto* label = o->AddComponent<engine::Text>();
  auto* fps = Make("ShowFPS")->AddComponent<ShowFPS>();
  fps->FPS = label;
  // Set to something other than 60, so that the check below proves ShowFPS changed it.
  engine::Time::targetFrameRate = 30;
  // 59.87 frames a second by the wall clock, whatever the game's fixed step says.
  const double dt = 1.0 / 59.87;
  // 30 frames take 0.501 s and complete the first measurement, 30 / 0.501 = 59.87. The other 10
  // frames, 0.167 s, count towards the next one.
  for (int i = 0; i < 40; ++i) {
    g_clock += dt;
    Step();
  }
  EXPECT_EQ(engine::Time::targetFrameRate, 60);
  EXPECT_EQ(label->text, "59.87");
  // A slow stretch shows once the next half second is over, not before: 19 frames in
  // 0.527 s since the last measurement.
  for (int i = 0; i < 5; ++i) {
    g_clock += 0.04;
    Step();
  }
  EXPECT_EQ(label->text, "59.87");
  // The ninth slow frame ends the window: 0.167 + 9 * 0.04 = 0.527 s for 10 + 9 frames, which
  // gives 36.05. The tenth already belongs to the window after it.
  for (int i = 0; i < 5; ++i) {
    g_clock += 0.04;
    Step();
  }
  EXPECT_NEAR(std::atof(label->text.c_str()), 36.05, 0.011);
}

}  // namespace
