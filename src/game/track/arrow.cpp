#include "game/track/arrow.h"
#include "game/context/game_context.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/run/player_control.h"

ROLLRUN_COMPONENT(Arrow);

void Arrow::Reflect(engine::FieldVisitor& v) {
  v.Field("distance", distance);
  v.Field("arrow", arrow);
}

void Arrow::OnEnable() {
  if (arrow) arrow->SetActive(false);
}

void Arrow::Update() {
  PlayerControl* player = GameContext::Of(*this).player();
  if (!player || !player->Ball || !arrow || arrow->activeSelf()) return;
  if (std::fabs(transform().position().z - player->Ball->transform().position().z) <= static_cast<float>(distance))
    arrow->SetActive(true);
}
