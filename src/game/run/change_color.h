// ChangeColor: the world's slow colour cycle. Every few seconds of running time a new
// sky colour is picked from the palette, and the sky (camera background and fog), the two
// floor materials and the high-wall material fade toward it by 0.001 per channel a frame.
// The cycle only counts frames in which the ball is alive and the game runs.
#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "game/run/change_colour.h"

class SkyColor;

class ChangeColor : public engine::Behaviour {
 public:
  ::ChangeColour changeColour;
  engine::Color skyColor1, skyColor2;  // current, target
  int changeIndex = 0;
  bool ChangeSkyBool = false;
  engine::Color floorColor1_1, floorColor1_2;
  engine::Color floorColor2_1, floorColor2_2;
  bool floorColorBool = false;
  engine::Color highWallColor1_1, highWallColor1_2;
  bool highWallColorBool = false;

  void Reflect(engine::FieldVisitor& v) override;
  void Update() override;
};
