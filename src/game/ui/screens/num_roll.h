// NumRoll: counts a label up by one every 0.05 s, replaying a clip at each step (the
// diamond counter during a score reward). It only shows a number: whatever it counts was
// paid before the roll began.
#pragma once
#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

class NumRoll : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;       // the label it counts
  engine::Ref<engine::GameObject> icon;  // the counter's icon (where flying diamonds land)

  // Counts from `startNum` over `num` steps; a roll already running stops first.
  void StartRoll(int startNum, int num, engine::Ref<engine::Animation> anim, std::string animName);
  engine::Routine Roll(int startNum, int num, engine::Ref<engine::Animation> anim, std::string animName);
  bool rolling() const { return rolling_; }

  void Reflect(engine::FieldVisitor& v) override;

 private:
  bool rolling_ = false;
};
