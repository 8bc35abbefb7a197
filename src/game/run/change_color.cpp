/*
 * Fades the sky, fog, floors and high wall from one of three colour sets to another. When Tick
 * reports a change, Update draws a new set and stores the present colours as starting points; from
 * then on it moves each colour one FadeStep at a time until it matches its target. The colours are
 * written into the materials SkyColor holds.
 */
#include "game/run/change_color.h"
#include "game/context/game_context.h"

#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/time.h"
#include "game/run/player_control.h"
#include "game/run/sky_color.h"

ROLLRUN_COMPONENT(ChangeColor);

void ChangeColor::Reflect(engine::FieldVisitor& v) {
  v.Field("changeColour", changeColour);
  v.Field("changeIndex", changeIndex);
  v.Field("ChangeSkyBool", ChangeSkyBool);
  v.Field("floorColorBool", floorColorBool);
  v.Field("highWallColorBool", highWallColorBool);
}

void ChangeColor::Update() {
  PlayerControl* player = GameContext::Of(*this).player();
  // Returning here also keeps Tick from being called while the player is dead or time does not run
  // at normal speed.
  if (!player || player->death || engine::Time::timeScale != 1) return;
  SkyColor* sky = GameContext::Of(*this).skyColor();
  if (!sky) return;
  engine::Camera* cam = sky->MainCamera.get();

  if (changeColour.Tick()) {
    changeColour.ChangeTime3 = 6;
    changeColour.ChangeTime1 = 0;
    changeColour.ChangeTime2 = 0;
    if (sky->SkyBgColor.size() >= 3 && sky->floorColor1.size() >= 3 && sky->floorColor2.size() >= 3) {
      // Redraw until the set differs, so the same one never comes twice running; at least two of
      // the three values qualify, so a draw will succeed.
      int index = changeIndex;
      while (index == changeIndex) index = engine::Random::Range(0, 3);
      changeIndex = index;
      size_t i = static_cast<size_t>(index);
      // Start from the colours now in use, so a fade cut short by the next change goes on without
      // a jump.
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

  // The flag stays set after the fade; SameColour is what stops the writes.
  if (ChangeSkyBool && cam && !SameColour(cam->backgroundColor, skyColor2)) {
    skyColor1 = FadeStep(skyColor1, skyColor2);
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
