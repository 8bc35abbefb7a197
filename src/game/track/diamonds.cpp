#include "game/track/diamonds.h"

#include "engine/game_object.h"
#include "engine/reflect.h"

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

void Diamonds::Update() {
  // 3 degrees a frame about its own y axis, backwards.
  static const engine::Quaternion kTurn = engine::Quaternion::Euler(0, -3, 0);
  if (engine::GameObject* group = Obj.get()) {
    engine::Transform& t = group->transform();
    t.SetLocalRotation(t.localRotation() * kTurn);
  }
}
