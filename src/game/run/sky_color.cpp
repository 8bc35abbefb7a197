/*
 * Applies theme colours to the track materials and the UI labels named in the scene. Awake
 * registers the component with the context under two services, OnDestroy withdraws both, and in
 * between callers use ColourTrack, SetTheme and ApplyTextColour independently of each other.
 */
#include "game/run/sky_color.h"

#include "game/context/game_context.h"

#include "engine/reflect.h"
#include "engine/ui/ui.h"

ROLLRUN_COMPONENT(SkyColor);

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

void SkyColor::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.skyColor.Bind(this);
  ctx.skyTheme.Bind(this);
}

// Puts the track on the first colour of each list, whatever nowSkyColor holds. The second floor
// material and the high wall share floorColor2, and a missing material or empty list leaves that
// part as it was.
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

// Only records the number; nothing is recoloured until the other calls are made.
void SkyColor::SetTheme(int theme) { nowSkyColor = theme; }

void SkyColor::ApplyTextColour(engine::Color colour, int maxScoreTexture) {
  SkyColor* sky = this;
  {
    for (auto& img : sky->FingerImgAnim)
      if (img) img->color = colour;
    if (sky->RunMi) sky->RunMi->color = colour;
    if (sky->DiamondsText) sky->DiamondsText->color = colour;
    if (sky->MaxScoreText) sky->MaxScoreText->color = colour;
    // The three label lists are walked by pointer, so none is copied.
    for (auto* list : {&sky->MaxScoreObj, &sky->mainMaxScore, &sky->ResultMaxScore})
      for (auto& t : *list)
        if (t) t->color = colour;
    // An index outside the list, such as -1, keeps the marker's present texture while the labels
    // still change colour.
    if (sky->maxScoreMaterial && maxScoreTexture >= 0 && maxScoreTexture < static_cast<int>(sky->MaxScoreTexture.size()))
      sky->maxScoreMaterial->mainTexture = sky->MaxScoreTexture[static_cast<size_t>(maxScoreTexture)];
  }
}

// Both bindings are withdrawn so that the context does not go on pointing at a destroyed
// component.
void SkyColor::OnDestroy() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.skyColor.Unbind(this);
  ctx.skyTheme.Unbind(this);
}
