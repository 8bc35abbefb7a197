// PigUpAnimItem: one gold-pig icon that shrinks from 3 to 1 while it flies straight to the
// HUD's pig counter (at most 25 canvas units a frame), plays its landing clip and goes back
// to its pool. Landing raises the profile's shown pig counts; the pig itself was credited
// to the run when it was picked up.
#pragma once
#include <functional>

#include "engine/animation.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/foundation/pool.h"

class PigUpAnimItem : public Pooled_BehaviorUnit {
 public:
  bool countDown = false;
  float step = 0;
  float dis = 100;
  engine::Ref<engine::Transform> endObj;
  float mSize = 3;
  engine::Ref<engine::Animation> anim;  // clip "PigUpAnimItem"
  std::function<void()> onLand;         // set by the pool at launch

  void Launch(engine::Ref<engine::Transform> end, std::function<void()> landed);
  void Reflect(engine::FieldVisitor& v) override;

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override;

 private:
  engine::Routine Land();
};
