/*
 * Recolours the world and the UI text from one palette holder, and drives the timed fade between
 * palette entries. The holder binds itself to the game context in Awake; the cycle looks it up
 * there on each running frame and writes straight to its camera and materials. At a change the
 * cycle copies the live colours as starting points and the new palette entry as targets, and the
 * fade steps that follow work from those copies.
 */
#include "game/run/colour_theme.h"

#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(SkyColor);
ROLLRUN_COMPONENT(ChangeColor);

// ---- the timing record and the fade -------------------------------------------------

void ChangeColour::Reflect(engine::FieldVisitor& v) {
  v.Field("ChangeTime1", ChangeTime1);
  v.Field("ChangeTime2", ChangeTime2);
  v.Field("ChangeTime3", ChangeTime3);
  v.Field("ColorNum1", ColorNum1);
  v.Field("ColorNum2", ColorNum2);
  v.Field("MaterialTwo", MaterialTwo);
}

// With the default ChangeTime3 of 20, the first true comes on frame 1200 (20 ticks of 60 frames).
bool ChangeColour::Tick() {
  ChangeTime1 += 1;
  if (ChangeTime1 % 60 != 0) return false;
  ChangeTime1 = 0;
  ChangeTime2 += 1;
  return ChangeTime3 != 0 && ChangeTime2 % ChangeTime3 == 0;
}

namespace {
float Channel(float c, float t) {
  if (c < t) return c + 0.001f;
  if (c > t) return c - 0.001f;
  return t;
}
}  // namespace

engine::Color FadeStep(engine::Color current, engine::Color target) {
  return {Channel(current.r, target.r), Channel(current.g, target.g), Channel(current.b, target.b), current.a};
}

// Alpha counts in the distance, yet FadeStep leaves alpha alone, so a fading colour can only match
// a target that has the same alpha.
bool SameColour(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

// ---- the palette holder -------------------------------------------------------------

void SkyColor::Reflect(engine::FieldVisitor& v) {
  v.Field("SkyBgColor", SkyBgColor);
  v.Field("MainCamera", MainCamera);
  v.Field("floorMaterial", floorMaterial);
  v.Field("floorColor1", floorColor1);
  v.Field("floorColor2", floorColor2);
  v.Field("highWallMaterial", highWallMaterial);
  v.Field("nowSkyColor", nowSkyColor);
  v.Field("FingerImgAnim", FingerImgAnim);
  v.Field("RunMi", RunMi);
  v.Field("DiamondsText", DiamondsText);
  v.Field("MaxScoreText", MaxScoreText);
  v.Field("MaxScoreObj", MaxScoreObj);
  v.Field("mainMaxScore", mainMaxScore);
  v.Field("ResultMaxScore", ResultMaxScore);
  v.Field("maxScoreMaterial", maxScoreMaterial);
  v.Field("MaxScoreTexture", MaxScoreTexture);
}

// Binds one object under two roles: ChangeColor::Update reads the palette through skyColor, while
// skyTheme takes the same object for theme calls. OnDestroy must release both.
void SkyColor::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.skyColor.Bind(this);
  ctx.skyTheme.Bind(this);
}

// Applies palette entry 0 at once, without a fade. As in the cycle, the high wall shares the
// second floor's colour. Empty lists and unset materials are skipped.
void SkyColor::ColourTrack() {
  SkyColor* sky = this;
  {
    if (sky->floorMaterial.size() >= 1 && sky->floorMaterial[0] && !sky->floorColor1.empty())
      sky->floorMaterial[0]->color = sky->floorColor1[0];
    if (!sky->floorColor2.empty()) {
      if (sky->floorMaterial.size() >= 2 && sky->floorMaterial[1]) sky->floorMaterial[1]->color = sky->floorColor2[0];
      if (sky->highWallMaterial) sky->highWallMaterial->color = sky->floorColor2[0];
    }
  }
}

// Only records the number; the colours change through ShowSky and ApplyTextColour.
void SkyColor::SetTheme(int theme) { nowSkyColor = theme; }

void SkyColor::ShowSky(engine::Color colour) {
  if (engine::Camera* cam = MainCamera.get()) cam->backgroundColor = colour;
  // Fog is set even when there is no camera, and it takes the same colour as the background so
  // that the two stay matched.
  engine::RenderSettings::fogColor = colour;
}

void SkyColor::ApplyTextColour(engine::Color colour, int maxScoreTexture) {
  SkyColor* sky = this;
  {
    for (auto& img : sky->FingerImgAnim)
      if (img) img->color = colour;
    if (sky->RunMi) sky->RunMi->color = colour;
    if (sky->DiamondsText) sky->DiamondsText->color = colour;
    if (sky->MaxScoreText) sky->MaxScoreText->color = colour;
    for (auto* list : {&sky->MaxScoreObj, &sky->mainMaxScore, &sky->ResultMaxScore})
      for (auto& t : *list)
        if (t) t->color = colour;
    // An index outside the texture list, such as -1, keeps the current texture; the text colours
    // above are applied either way.
    if (sky->maxScoreMaterial && maxScoreTexture >= 0 && maxScoreTexture < static_cast<int>(sky->MaxScoreTexture.size()))
      sky->maxScoreMaterial->mainTexture = sky->MaxScoreTexture[static_cast<size_t>(maxScoreTexture)];
  }
}

void SkyColor::OnDestroy() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.skyColor.Unbind(this);
  ctx.skyTheme.Unbind(this);
}

// ---- the cycle ----------------------------------------------------------------------

void ChangeColor::Reflect(engine::FieldVisitor& v) {
  v.Field("changeColour", changeColour);
  v.Field("changeIndex", changeIndex);
  v.Field("ChangeSkyBool", ChangeSkyBool);
  v.Field("floorColorBool", floorColorBool);
  v.Field("highWallColorBool", highWallColorBool);
}

void ChangeColor::Update() {
  GameContext& ctx = GameContext::Of(*this);
  // Returning before Tick is what stops the clock: frames with no ball, a dead ball or any time
  // scale other than 1 neither count nor fade.
  if (!ctx.run().BallExists() || ctx.run().Dead() || engine::Time::timeScale != 1) return;
  SkyColor* sky = ctx.skyColor();
  if (!sky) return;
  engine::Camera* cam = sky->MainCamera.get();

  if (changeColour.Tick()) {
    // The interval drops to 6 ticks, so the tick count must restart too: left at 20, it would next
    // hit a multiple of 6 at 24, after four ticks instead of six.
    changeColour.ChangeTime3 = 6;
    changeColour.ChangeTime1 = 0;
    changeColour.ChangeTime2 = 0;
    if (sky->SkyBgColor.size() >= 3 && sky->floorColor1.size() >= 3 && sky->floorColor2.size() >= 3) {
      // Draws again until the index differs from the last one, so each change shows a new entry;
      // from the default index 0 the first pick is 1 or 2.
      int index = changeIndex;
      while (index == changeIndex) index = engine::Random::Range(0, 3);
      changeIndex = index;
      size_t i = static_cast<size_t>(index);
      // Starting from the live colours avoids a jump when a theme call or an unfinished fade has
      // left them between palette entries.
      if (cam) skyColor1 = cam->backgroundColor;
      if (sky->floorMaterial.size() >= 2) {
        if (sky->floorMaterial[0]) floorColor1_1 = sky->floorMaterial[0]->color;
        if (sky->floorMaterial[1]) floorColor2_1 = sky->floorMaterial[1]->color;
      }
      if (sky->highWallMaterial) highWallColor1_1 = sky->highWallMaterial->color;
      skyColor2 = sky->SkyBgColor[i];
      floorColor1_2 = sky->floorColor1[i];
      floorColor2_2 = sky->floorColor2[i];
      highWallColor1_2 = sky->floorColor2[i];  // the high wall takes the second floor colour
      ChangeSkyBool = floorColorBool = highWallColorBool = true;
    }
  }

  // Nothing here clears the flag; the colour comparison is what skips the step once the target is
  // reached. At 0.001 a frame, a channel that must move 0.3 takes 300 frames, while one that must
  // move 0.5 is only about 0.36 along when the next change comes.
  if (ChangeSkyBool && cam && !SameColour(cam->backgroundColor, skyColor2)) {
    skyColor1 = FadeStep(skyColor1, skyColor2);
    // The step comes from the stored copy, not from the camera, so a background set elsewhere
    // during a fade is overwritten here.
    cam->backgroundColor = skyColor1;
    engine::RenderSettings::fogColor = skyColor1;
  }
  if (floorColorBool && sky->floorMaterial.size() >= 2) {
    if (auto& m = sky->floorMaterial[0]; m && !SameColour(m->color, floorColor1_2))
      m->color = floorColor1_1 = FadeStep(floorColor1_1, floorColor1_2);
    if (auto& m = sky->floorMaterial[1]; m && !SameColour(m->color, floorColor2_2))
      m->color = floorColor2_1 = FadeStep(floorColor2_1, floorColor2_2);
  }
  if (highWallColorBool && sky->highWallMaterial && !SameColour(sky->highWallMaterial->color, highWallColor1_2))
    sky->highWallMaterial->color = highWallColor1_1 = FadeStep(highWallColor1_1, highWallColor1_2);
}
