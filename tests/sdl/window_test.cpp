// The window build draws the game: a real (hidden) window under the display, scenes built
// in code, the pictures read back from screenshots. Without a display every test here is
// skipped with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/sdl/gl.h"
#include "backend/sdl/png_file.h"
#include "backend/sdl/sdl_platform.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/effects/fog_with_depth_texture.h"
#include "support/scene_fixture.h"

// The GL driver, fontconfig and the X libraries keep process-lifetime allocations that the
// leak checker of the sanitizer build would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libfontconfig\nleak:libSDL2\n"
         "leak:libX11\nleak:libxcb\nleak:libEGL_mesa\nleak:libglapi\nleak:libdrm\nleak:libfreetype\nleak:libdbus\n";
}

namespace {

struct Rgb {
  int r, g, b;
};

// One hidden window for a whole suite: with its frames kept for screenshots, or drawing
// straight into the window as a player's does.
template <bool kKeepFrames>
class WindowSuite : public SceneTest {
 protected:
  static void SetUpTestSuite() {
    backend::WindowOptions o;
    o.hidden = true;
    o.audio = false;
    o.vsync = false;
    o.keepFrames = kKeepFrames;
    platform_ = backend::CreateSdlPlatform(o, openError_).release();
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void SetUp() override {
    SceneTest::SetUp();
    if (!platform_) GTEST_SKIP() << "no window: " << openError_;
    engine::Shader::Reset();
    engine::RenderSettings::Reset();
  }
  void TearDown() override {
    engine::Shader::Reset();
    SceneTest::TearDown();
  }
  static inline engine::Platform* platform_ = nullptr;
  static inline std::string openError_;
};

class WindowTest : public WindowSuite<true> {
 protected:

  engine::Camera* AddCamera(engine::Color sky, engine::Vector3 at = {0, 2, -5}, float pitch = 8) {
    engine::GameObject* o = Make("Main Camera");
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalEulerAngles({pitch, 0, 0});
    auto* c = o->AddComponent<engine::Camera>();
    c->backgroundColor = sky;
    return c;
  }
  engine::GameObject* AddBox(const char* name, engine::Vector3 at, engine::Vector3 size, engine::Color color) {
    engine::GameObject* o = Make(name);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Box;
    r->sharedMaterial = std::make_shared<engine::Material>();
    r->sharedMaterial->color = color;
    r->sharedMaterial->unlit = true;
    return o;
  }
  // Draws `frames` frames and reads the last one back through a screenshot file.
  backend::RgbaImage Shot(int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      scene->Tick(1.0f / 60, [&] { platform_->Render(*scene); });
      platform_->Present();
    }
    char path[] = "/tmp/rollrun-shot-XXXXXX.png";
    int fd = mkstemps(path, 4);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    std::string error;
    EXPECT_TRUE(platform_->SaveScreenshot(path, error)) << error;
    backend::RgbaImage img;
    EXPECT_TRUE(backend::ReadPng(path, img, error)) << error;
    std::remove(path);
    return img;
  }
  static Rgb At(const backend::RgbaImage& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
  }
  static bool IsRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
  // The topmost row holding red pixels, and their mean x there.
  static int TopRedRow(const backend::RgbaImage& img, double* meanX = nullptr) {
    for (int y = 0; y < img.height; ++y) {
      long sum = 0, n = 0;
      for (int x = 0; x < img.width; ++x)
        if (IsRed(At(img, x, y))) sum += x, ++n;
      if (n > 2) {
        if (meanX) *meanX = static_cast<double>(sum) / static_cast<double>(n);
        return y;
      }
    }
    return -1;
  }
};

TEST_F(WindowTest, EmptyWorldShowsTheSkyGradient) {
  AddCamera(engine::Color::FromBytes(60, 150, 230), {0, 2, -5}, 0);
  backend::RgbaImage img = Shot();
  ASSERT_GT(img.width, 100);
  ASSERT_GT(img.height, 100);
  EXPECT_EQ(img.width, engine::Screen::width);
  EXPECT_EQ(img.height, engine::Screen::height);
  Rgb top = At(img, img.width / 2, 5), mid = At(img, img.width / 2, img.height / 2);
  // Blue sky, deeper at the top and paler toward the horizon (the camera looks level).
  EXPECT_GT(top.b, top.r + 60);
  EXPECT_GT(mid.r + mid.g + mid.b, top.r + top.g + top.b + 60);
  EXPECT_GT(mid.b, 200);
}

TEST_F(WindowTest, TrackShowsAndTheBendMovesItsFarEnd) {
  AddCamera(engine::Color::FromBytes(60, 150, 230));
  AddBox("Floor", {0, -0.5f, 90}, {4, 0.2f, 200}, engine::Color::FromBytes(230, 40, 40));
  backend::RgbaImage flat = Shot();
  double flatX = 0;
  int flatTop = TopRedRow(flat, &flatX);
  ASSERT_GT(flatTop, 0) << "the floor is not drawn";
  EXPECT_TRUE(IsRed(At(flat, flat.width / 2, flat.height - 5)));  // under the camera
  EXPECT_LT(flatTop, flat.height / 2);  // it runs into the distance

  engine::Shader::SetGlobalFloat("_UpOrDown", -3.5f);
  backend::RgbaImage down = Shot();
  int downTop = TopRedRow(down);
  EXPECT_GT(downTop, flatTop + 20) << "a downward bend drops the far track";
  EXPECT_TRUE(IsRed(At(down, down.width / 2, down.height - 5)));  // the near track stays

  engine::Shader::SetGlobalFloat("_UpOrDown", -1.5f);
  engine::Shader::SetGlobalFloat("_LeftOrRight", 3.0f);
  backend::RgbaImage side = Shot();
  double sideX = 0;
  ASSERT_GT(TopRedRow(side, &sideX), 0);
  EXPECT_GT(sideX, flatX + 20) << "a sideways bend swings the far track";
}

// A floor piece that runs from far behind the camera to just ahead of it: its centre is
// well behind, yet it is what the ball rolls on.
TEST_F(WindowTest, LongPieceReachingPastTheCameraIsDrawn) {
  AddCamera(engine::Color::FromBytes(60, 150, 230));
  AddBox("Floor", {0, -0.5f, -60}, {4, 0.2f, 140}, engine::Color::FromBytes(230, 40, 40));
  backend::RgbaImage img = Shot();
  EXPECT_TRUE(IsRed(At(img, img.width / 2, img.height - 5)));
}

TEST_F(WindowTest, LuminosityPassScalesTheBrightness) {
  engine::Camera* cam = AddCamera(engine::Color::FromBytes(200, 200, 200));
  auto* fx = cam->gameObject().AddComponent<FogWithDepthTexture>();
  fx->curShader = "Rollrun/Luminosity";
  fx->grayScaleAmout = 1;
  backend::RgbaImage full = Shot();
  fx->grayScaleAmout = 0.5f;
  backend::RgbaImage half = Shot();
  Rgb a = At(full, full.width / 2, 10), b = At(half, half.width / 2, 10);
  EXPECT_NEAR(b.r, a.r / 2, 3);
  EXPECT_NEAR(b.g, a.g / 2, 3);
  EXPECT_NEAR(b.b, a.b / 2, 3);
}

// The luminosity effect's depth haze, worked out as the world draws: a far box fades toward
// the sky's horizon colour, a near one keeps its own; without the effect neither fades.
TEST_F(WindowTest, DepthHazeFadesFarThingsTowardTheHorizon) {
  engine::Camera* cam = AddCamera(engine::Color::FromBytes(60, 150, 230), {0, 2, -5}, 0);
  AddBox("Near", {-1.2f, 1.2f, 6}, {1, 1, 1}, engine::Color::FromBytes(230, 40, 40));
  AddBox("Far", {40, 2, 150}, {30, 30, 1}, engine::Color::FromBytes(230, 40, 40));
  auto pixel = [&](const backend::RgbaImage& img, engine::Vector3 world) {
    engine::Vector3 p = cam->WorldToScreenPoint(world);
    return At(img, static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  };
  backend::RgbaImage plain = Shot();
  auto* fx = cam->gameObject().AddComponent<FogWithDepthTexture>();
  fx->curShader = "Rollrun/Luminosity";
  backend::RgbaImage hazy = Shot();
  Rgb nearPlain = pixel(plain, {-1.2f, 1.2f, 5.5f}), farPlain = pixel(plain, {40, 2, 149.5f});
  Rgb nearHazy = pixel(hazy, {-1.2f, 1.2f, 5.5f}), farHazy = pixel(hazy, {40, 2, 149.5f});
  EXPECT_TRUE(IsRed(nearPlain));
  EXPECT_TRUE(IsRed(farPlain)) << "no effect, no haze";
  EXPECT_TRUE(IsRed(nearHazy)) << "the haze starts well past the near box";
  EXPECT_GT(farHazy.b, farPlain.b + 80) << "the far box fades toward the pale blue horizon";
  EXPECT_GT(farHazy.g, farPlain.g + 80);
}

TEST_F(WindowTest, CanvasDrawsImagesAndChineseText) {
  AddCamera(engine::Color::FromBytes(60, 150, 230));
  engine::GameObject* canvas = Make("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  engine::GameObject* panel = Make("Panel", canvas);
  auto* pr = panel->AddComponent<engine::RectTransform>();
  pr->sizeDelta = {400, 200};
  panel->AddComponent<engine::Image>()->color = engine::Color::white();
  engine::GameObject* label = Make("Label", panel);
  auto* lr = label->AddComponent<engine::RectTransform>();
  lr->anchorMin = {0, 0};
  lr->anchorMax = {1, 1};
  lr->sizeDelta = {0, 0};
  auto* t = label->AddComponent<engine::Text>();
  t->text = "超越 128";
  t->fontSize = 80;
  t->color = engine::Color::black();
  backend::RgbaImage img = Shot();
  // The panel's rectangle in pixels: the 720x1280 canvas is scaled to the window.
  float s = engine::CanvasScale();
  int x0 = static_cast<int>(img.width / 2 - 200 * s), x1 = static_cast<int>(img.width / 2 + 200 * s);
  int y0 = static_cast<int>(img.height / 2 - 100 * s), y1 = static_cast<int>(img.height / 2 + 100 * s);
  Rgb corner = At(img, x0 + 3, y0 + 3);
  EXPECT_GT(corner.r, 245);
  EXPECT_GT(corner.b, 245);
  int dark = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgb c = At(img, x, y);
      if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
    }
  EXPECT_GT(dark, 300) << "the text left no ink";
  EXPECT_LT(dark, (x1 - x0) * (y1 - y0) / 3);
}

// The sprite atlas starts small and grows as the game's pictures come in: a picture drawn
// before it grew looks the same after.
TEST_F(WindowTest, SpritesLookTheSameAfterTheAtlasGrows) {
  AddCamera(engine::Color::FromBytes(60, 150, 230));
  engine::GameObject* canvas = Make("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  auto add = [&](const std::string& sprite, float alpha) {
    engine::GameObject* o = Make(sprite.c_str(), canvas);
    o->AddComponent<engine::RectTransform>()->sizeDelta = {300, 300};
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = {1, 1, 1, alpha};
  };
  add("logo", 1);
  backend::RgbaImage before = Shot();
  // Every sprite of the game, unseen: together they need more than the atlas's first size.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(engine::AssetPath("Sprites")))
    if (e.path().extension() == ".png") names.push_back(e.path().stem().string());
  ASSERT_GT(names.size(), 100u);
  for (const std::string& n : names) add(n, 0);
  backend::RgbaImage after = Shot();
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  int differ = 0, inked = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      Rgb a = At(before, x, y), b = At(after, x, y), sky = At(before, 0, y);
      differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
      inked += std::abs(a.r - sky.r) + std::abs(a.g - sky.g) + std::abs(a.b - sky.b) > 30;
    }
  EXPECT_GT(inked, 1000) << "the logo was not drawn";
  EXPECT_EQ(differ, 0);
}

// A radial fill shows its share of a clockwise turn from the top: a third shows the upper
// right of the picture and nothing left of its middle; two thirds also the lower left.
TEST_F(WindowTest, RadialFillShowsItsShareClockwiseFromTheTop) {
  AddCamera(engine::Color::FromBytes(0, 0, 0));
  engine::GameObject* canvas = Make("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  engine::GameObject* dial = Make("Dial", canvas);
  dial->AddComponent<engine::RectTransform>()->sizeDelta = {400, 400};
  auto* img = dial->AddComponent<engine::Image>();
  img->color = engine::Color::white();
  img->type = engine::ImageType::Filled;
  img->fillMethod = engine::FillMethod::Radial360;
  float r = 150 * engine::CanvasScale();
  auto lit = [&](const backend::RgbaImage& shot, float clockwiseDegrees) {
    float a = clockwiseDegrees * engine::kDeg2Rad;
    Rgb c = At(shot, static_cast<int>(shot.width / 2 + r * std::sin(a)), static_cast<int>(shot.height / 2 - r * std::cos(a)));
    return c.r > 200;
  };
  img->fillAmount = 1.0f / 3;
  backend::RgbaImage third = Shot();
  EXPECT_TRUE(lit(third, 20));
  EXPECT_TRUE(lit(third, 100));
  EXPECT_FALSE(lit(third, 140));
  EXPECT_FALSE(lit(third, 250));
  EXPECT_FALSE(lit(third, 340));
  img->fillAmount = 2.0f / 3;
  backend::RgbaImage twoThirds = Shot();
  EXPECT_TRUE(lit(twoThirds, 100));
  EXPECT_TRUE(lit(twoThirds, 200));
  EXPECT_FALSE(lit(twoThirds, 260));
  img->fillAmount = 1;
  backend::RgbaImage whole = Shot();
  for (float deg : {0.0f, 90.0f, 180.0f, 270.0f, 359.0f}) EXPECT_TRUE(lit(whole, deg)) << deg;
}

}  // namespace

namespace {

// A player's window: frames go straight into the window's own framebuffer (read here
// before the swap), and a screenshot is refused since no frame is kept.
using DirectWindowTest = WindowSuite<false>;

TEST_F(DirectWindowTest, DrawsIntoTheWindowAndKeepsNoFrame) {
  engine::GameObject* camera = Make("Main Camera");
  camera->transform().SetLocalPosition({0, 2, -5});
  camera->transform().SetLocalEulerAngles({8, 0, 0});
  camera->AddComponent<engine::Camera>()->backgroundColor = engine::Color::FromBytes(60, 150, 230);
  engine::GameObject* floor = Make("Floor");
  floor->transform().SetLocalPosition({0, -0.5f, 90});
  floor->transform().SetLocalScale({4, 0.2f, 200});
  auto* r = floor->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::MeshKind::Box;
  r->sharedMaterial = std::make_shared<engine::Material>();
  r->sharedMaterial->color = engine::Color::FromBytes(230, 40, 40);
  r->sharedMaterial->unlit = true;
  uint8_t under[4] = {}, sky[4] = {};
  for (int i = 0; i < 2; ++i) {
    scene->Tick(1.0f / 60, [&] { platform_->Render(*scene); });
    // Before the swap the window's back buffer holds the frame (rows bottom first).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(engine::Screen::width / 2, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, under);
    glReadPixels(engine::Screen::width / 2, engine::Screen::height - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sky);
    platform_->Present();
  }
  EXPECT_GT(under[0], 150);
  EXPECT_LT(under[1], 90) << "the floor under the camera is drawn into the window";
  EXPECT_GT(sky[2], sky[0] + 60) << "and the sky above it";
  std::string error;
  EXPECT_FALSE(platform_->SaveScreenshot("/tmp/rollrun-never-written.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// The mixer device on SDL's silent "dummy" sound driver, which consumes sound in real time:
// channels, looping, pausing and finishing as a player would hear them.
class MixerTest : public SceneTest {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    platform_ = backend::CreateSdlPlatform(o, openError_).release();
  }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
    unsetenv("SDL_AUDIODRIVER");
  }
  void SetUp() override {
    SceneTest::SetUp();
    if (!platform_) GTEST_SKIP() << "no window: " << openError_;
  }
  engine::AudioSource* Source(const char* name, const char* clip, bool loop) {
    auto* s = Make(name)->AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  static inline engine::Platform* platform_ = nullptr;
  static inline std::string openError_;
};

TEST_F(MixerTest, PlayersGetTheirOwnChannelsPauseAndFinish) {
  Step();
  engine::AudioSource* music = Source("Music", "Main", true);
  engine::AudioSource* tick = Source("Tick", "turnAudio", false);  // 0.06 s long
  engine::AudioSource* none = Source("None", "NoSuchClip", false);
  music->Play();
  tick->Play();
  none->Play();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(tick->isPlaying());
  EXPECT_NE(music->channel, tick->channel);
  EXPECT_FALSE(none->isPlaying());

  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  music->SetMute(true);  // muted still counts as playing
  EXPECT_TRUE(music->isPlaying());

  usleep(400 * 1000);
  EXPECT_FALSE(tick->isPlaying()) << "a short effect ends by itself";
  EXPECT_TRUE(music->isPlaying()) << "looped music keeps going";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
}

}  // namespace
