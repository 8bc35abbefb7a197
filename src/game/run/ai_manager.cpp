/*
 * Hands out rivals, takes them back and returns them to their starting places. PutAIPlayer hides a
 * rival and queues it in _tmpAis; GetAIPlayer takes the oldest queued one and copies the
 * aiTemplate prefab only when none is left. Positions are recorded in Awake for _ais and in Start
 * for ais. RecoveryV3 restores the former, and StartCallback restores the latter on each
 * RunStarted event.
 */
#include "game/run/ai_manager.h"

#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/run/ai_player.h"

ROLLRUN_COMPONENT(AIManager);

void AIManager::Reflect(engine::FieldVisitor& v) {
  v.Field("ais", ais);
  v.Field("_ais", _ais);
  v.Field("aiTemplate", aiTemplate);
}

void AIManager::Awake() {
  GameContext::Of(*this).rivals.Bind(this);
  for (auto& t : _ais) {
    engine::Transform* tr = t.get();
    AIPlayer* ai = tr ? tr->gameObject().GetComponent<AIPlayer>() : nullptr;
    // A missing entry still adds a zero vector, so index i means the same rival in _ais and in all
    // four lists.
    startV3.push_back(tr ? tr->position() : engine::Vector3{});
    startV3_1.push_back(ai && ai->ball ? ai->ball->transform().localPosition() : engine::Vector3{});
    startV3_2.push_back(ai && ai->rankNumText ? ai->rankNumText->transform().localPosition() : engine::Vector3{});
    startV3_3.push_back(ai && ai->tail ? ai->tail->transform().localPosition() : engine::Vector3{});
  }
}

void AIManager::Start() {
  for (auto& a : ais) pos.push_back(a ? a->transform().position() : engine::Vector3{});
  startSubscription_ = GameContext::Of(*this).events().Subscribe<RunStarted>([this](const RunStarted&) { StartCallback(); });
}

void AIManager::OnDestroy() {
  // The callback holds this manager's pointer, so it must not outlive the manager.
  startSubscription_.Reset();
  GameContext::Of(*this).rivals.Unbind(this);
}

void AIManager::StartCallback() {
  for (size_t i = 0; i < ais.size() && i < pos.size(); ++i)
    if (AIPlayer* a = ais[i].get()) {
      // A start-line rival that died or was left behind last run is still in the queue;
      // back on the line it leaves it, or the new run's segments would take it away.
      std::erase_if(_tmpAis, [a](const engine::Ref<AIPlayer>& q) { return q.get() == a; });
      a->isDel = false;
      a->transform().SetPosition(pos[i]);
      a->ResetPos();
    }
}

void AIManager::RecoveryV3() {
  if (startV3.empty() || _ais.empty()) return;
  for (size_t i = 0; i < _ais.size() && i < startV3.size(); ++i) {
    engine::Transform* t = _ais[i].get();
    if (!t) continue;
    if (AIPlayer* ai = t->gameObject().GetComponent<AIPlayer>()) {
      if (ai->dieEff) ai->dieEff->SetActive(false);
      if (ai->tail) ai->tail->SetActive(false);
    }
    t->SetPosition(startV3[i]);
  }
  // Waking is a second pass, so every rival is already in place with its effects hidden before the
  // first one becomes active.
  for (auto& t : _ais)
    if (t) t->gameObject().SetActive(true);
}

AIPlayer* AIManager::GetAIPlayer() {
  AIPlayer* ai = nullptr;
  // Queued rivals whose object is gone are dropped on the way: with a dead entry ahead of a living
  // one, the living one is returned and both leave the queue.
  while (!ai && !_tmpAis.empty()) {
    ai = _tmpAis.front().get();
    _tmpAis.erase(_tmpAis.begin());
  }
  if (!ai) {
    engine::Prefab* prefab = aiTemplate.empty() ? nullptr : engine::Resources::Load(aiTemplate);
    if (!prefab) {
      engine::Debug::LogError("AIManager: no rival template \"" + aiTemplate + "\"");
      return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*prefab, &transform());
    ai = copy ? copy->GetComponent<AIPlayer>() : nullptr;
    if (!ai) return nullptr;
  }
  // Only the flag is cleared here; activating and placing the rival is left to the caller.
  ai->isDel = false;
  return ai;
}

void AIManager::PutAIPlayer(AIPlayer* ai) {
  if (!ai) return;
  ai->isDel = true;
  ai->SetStatus(false);
  // A start-line rival brought back at a run start is still queued; it is queued once.
  bool queued = false;
  for (auto& q : _tmpAis) queued = queued || q.get() == ai;
  if (!queued) _tmpAis.emplace_back(ai);
  ai->gameObject().SetActive(false);
}
