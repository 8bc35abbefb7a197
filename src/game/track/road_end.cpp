/*
 * Compares ball and marker along z each frame, then calls the builder's desObj.
 */
#include "game/track/road_end.h"
#include "game/context/game_context.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/track/road.h"

ROLLRUN_COMPONENT(RoadEnd);

void RoadEnd::Reflect(engine::FieldVisitor& v) { v.Field("createBool", createBool); }

void RoadEnd::LateUpdate() {
  if (!GameContext::Of(*this).run().BallExists() || !createBool) return;
  engine::GameObject* ball = GameContext::Of(*this).run().Ball();
  if (!ball) return;
  if (std::fabs(transform().position().z - ball->transform().position().z) > 20) return;
  // Cleared before desObj, so that if this segment is laid again during the call, the flag
  // OnEnable sets survives.
  createBool = false;
  if (Road* road = GameContext::Of(*this).road()) road->desObj();
}
