// Diamonds: a spinning group of diamonds on a segment. Each laying shows every diamond of
// the group again (the ball hides the ones it picks up) and the group's effect.
//
// When no frame is drawn (the headless game), a group out of reach of every ball and of the
// rivals' rays does not turn each frame: it counts the turns it owes and makes them up, one
// by one with the same sums, the first frame it comes into reach or when something reads it
// (CatchUp). Its diamonds are then exactly where they would be had they turned every frame,
// and the frames in between cost nothing for them: no new boxes for the physics, no matrices.
#pragma once
#include "engine/component.h"
#include "engine/object.h"

class Diamonds : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Obj;                  // the group; its children are the diamonds
  engine::Ref<engine::GameObject> effect_electric_fan;  // may be empty

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  // Makes up the turns owed; for whoever is about to read the diamonds' places.
  void CatchUp();
  int owedTurns() const { return owedTurns_; }

 private:
  int owedTurns_ = 0;
  int turns_ = 0;  // turns made to the group since it was made
};
