// WorldCurver: slowly and randomly bends the whole world during a run. It feeds the two
// global shader values "_UpOrDown" and "_LeftOrRight" (the bend / 100) that the world's
// vertex shader reads; the bends glide 0.5 per frame toward targets drawn every 5 to 9
// seconds, and freeze while the game is paused or the ball is dead.
#pragma once
#include "engine/component.h"

class WorldCurver : public engine::Behaviour {
 public:
  float UpOrDown = 0;     // vertical bend, -400 to 400 (the shader gets it / 100)
  float LeftOrRight = 0;  // sideways bend, -400 to 400
  int _UpOrDown = 0;      // ids of the global shader values
  int _LeftOrRight = 0;
  int time1 = 0;  // frames toward the next second
  int time2 = 0;  // seconds toward the next change
  int time3 = 1;  // seconds between changes
  int randomUpOrDown = 0;
  int randomLeftOrRight = 0;
  bool change1 = false;
  bool change2 = false;
  // What the shader gets per unit of vertical bend (scene value). The game's 1/100 bends
  // the track so far down that anything beyond about 45 units ahead hides behind the
  // crest; the game scene feeds less so obstacles show 2 s ahead at a step's top speed.
  float upOrDownToShader = 0.01f;

  // New bend targets at once (an entry point for the scene; nothing in code calls it).
  void Change();

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
};
