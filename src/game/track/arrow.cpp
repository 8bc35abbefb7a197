/*
 * Hides the arrow on enable and shows it, until the next enable, once the ball is near.
 */
#include "game/track/arrow.h"
#include "game/context/game_context.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"

ROLLRUN_COMPONENT(Arrow);

void Arrow::Reflect(engine::FieldVisitor& v) {
  v.Field("distance", distance);
  v.Field("arrow", arrow);
}

void Arrow::OnEnable() {
  if (arrow) arrow->SetActive(false);
}

void Arrow::Update() {
  engine::GameObject* ball = GameContext::Of(*this).run().Ball();
  if (!ball || !arrow || arrow->activeSelf()) return;
  // Measured along z both ways: at 30, z 100 shows for balls from 70 to 130.
  if (std::fabs(transform().position().z - ball->transform().position().z) <= static_cast<float>(distance))
    arrow->SetActive(true);
}
