/*
 * Drives the ball's periodic calls from one frame counter, which stands still while the ball is
 * missing or dead or time runs at any scale but 1.
 */
#include "game/run/run_invoker.h"
#include "game/context/game_context.h"

#include "engine/reflect.h"
#include "engine/time.h"
#include "game/run/player_control.h"

ROLLRUN_COMPONENT(RunInvoker);

void RunInvoker::Reflect(engine::FieldVisitor& v) {
  v.Field("increaseSpeedEvery", increaseSpeedEvery);
  v.Field("checkTeachingEvery", checkTeachingEvery);
  v.Field("change2Every", change2Every);
}

void RunInvoker::Update() {
  PlayerControl* player = GameContext::Of(*this).player();
  if (!player || player->death || engine::Time::timeScale != 1) return;
  frames_ += 1;
  // With 6 this fires on frames 6, 12 and 18; the test for above 0 turns the call off and keeps
  // the modulo from dividing by zero.
  if (increaseSpeedEvery > 0 && frames_ % increaseSpeedEvery == 0) player->IncreaseSpeed();
  if (checkTeachingEvery > 0 && frames_ % checkTeachingEvery == 0) player->CheckTeaching();
  if (change2Every > 0 && player->changeBool && frames_ % change2Every == 0) player->Change2();
}
