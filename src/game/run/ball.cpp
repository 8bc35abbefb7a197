/*
 * Turns trigger contacts of the ball into changes on its BasePlayer, chosen by the other object's
 * layer: a jump flag that Update acts on later, a call to Die, or a speed multiplier.
 */
#include "game/run/ball.h"

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "game/run/base_player.h"
#include "game/run/layer.h"

ROLLRUN_COMPONENT(Ball);

void Ball::Reflect(engine::FieldVisitor& v) { v.Field("player", player); }

void Ball::Awake() {
  if (!player) player = gameObject().GetComponentInParent<BasePlayer>();
}

void Ball::OnTriggerEnter(engine::Collider& other) {
  BasePlayer* p = player.get();
  if (!p) return;
  int layer = other.gameObject().layer;
  if (layer == Layer::Item_Jump) {
    p->_isJumping = true;
  } else if (layer == Layer::Item_Obs) {
    p->Die();
  } else if (layer == Layer::IncreaseSpeed) {
    // A second pad restarts the multiplier instead of stacking it.
    if (p->playerSpeed <= p->maxSpeed) p->_speedBuff = p->mspeedBuff;
  }
}
