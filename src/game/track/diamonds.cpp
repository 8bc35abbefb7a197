#include "game/track/diamonds.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(Diamonds);

void Diamonds::Reflect(engine::FieldVisitor& v) {
  v.Field("Obj", Obj);
  v.Field("effect_electric_fan", effect_electric_fan);
}

void Diamonds::OnEnable() {
  if (effect_electric_fan) effect_electric_fan->SetActive(true);
  if (engine::GameObject* group = Obj.get()) {
    group->SetActive(true);
    for (engine::Transform* child : group->transform().children()) child->gameObject().SetActive(true);
  }
}

namespace {
// 3 degrees a frame about its own y axis, backwards.
const engine::Quaternion& Turn() {
  static const engine::Quaternion kTurn = engine::Quaternion::Euler(0, -3, 0);
  return kTurn;
}
}  // namespace

void Diamonds::Update() {
  engine::GameObject* group = Obj.get();
  if (!group) return;
  if (GameContext::Of(*this).run().MayWait(*this)) {
    ++owedTurns_;
    return;
  }
  CatchUp();
  engine::Transform& t = group->transform();
  t.SetLocalRotation(t.localRotation() * Turn());
}

void Diamonds::CatchUp() {
  if (owedTurns_ == 0) return;
  engine::GameObject* group = Obj.get();
  if (!group) {
    owedTurns_ = 0;
    return;
  }
  // Each turn as a frame's Update makes it: the product, then the rotation's normalising.
  engine::Transform& t = group->transform();
  engine::Quaternion q = t.localRotation();
  for (int i = 1; i < owedTurns_; ++i) q = (q * Turn()).normalized();
  t.SetLocalRotation(q * Turn());
  owedTurns_ = 0;
}
