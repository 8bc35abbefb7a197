// Transcend: the overtake sensor on each rival. It raises the run's overtake count when
// the player's ball passes the rival and lowers it when the rival gets ahead again. Only
// a run with its HUD counts, and a passed level's coast does not.
#pragma once
#include "engine/component.h"

class Transcend : public engine::Behaviour {
 public:
  bool changeAdd = true;  // the next crossing to count is the ball passing this rival

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override { changeAdd = true; }
  void Update() override;
};
