/*
 * Creates a scene's context on demand, passes scores and vibration to whichever services are
 * bound, and writes the save store before drawing, on suspend and on destruction.
 */
#include "game/context/game_context.h"

#include <cassert>

#include "engine/game_object.h"
#include "engine/json_fields.h"
#include "engine/log.h"

GameContext::GameContext(engine::Scene& scene) : scene_(scene) {}

GameContext::~GameContext() { store_.Flush(); }

GameContext& GameContext::Make(engine::Scene& scene) {
  scene.SetContext(std::make_unique<GameContext>(scene));
  return *static_cast<GameContext*>(scene.context());
}

GameContext* GameContext::OfCurrent() {
  engine::Scene* s = engine::Scene::Current();
  return s ? &Of(*s) : nullptr;
}

void GameContext::UploadBest(int score) {
  if (RankingClient* c = ranking()) return c->UploadBest(score);
  engine::Debug::Log("上传最高分(未连接排行服务)... " + std::to_string(score));
}

void GameContext::Vibrate() {
  if (store_.Get(save_keys::Shock) == 1) return;  // the player switched vibration off
  if (DeviceBridge* tool = device()) tool->Vibrate();
}

void GameContext::BeforeRender() {
  run_.ForgetReach();
  // Delivery comes before the flush so that whatever the handlers change in the store is written
  // in this same frame.
  events_.Deliver();
  store_.Flush();
}

void GameContext::Suspend() { store_.Flush(); }

