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
  if (engine::GameObject* group = Obj.get()) group->transform().Rotate({0, -3, 0});
}
