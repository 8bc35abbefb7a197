/*
 * Looks up the run's published instances at each call and passes questions and commands on to
 * them. No pointer is cached here, so a part that appears or goes away is noticed at the next
 * call. Commands do nothing while their target is absent.
 */
#include "game/ui/run_access.h"

#include "engine/game_object.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"
#include "game/run/player_control.h"
#include "game/run/transcend_pool.h"

namespace run_access {

namespace {
PlayerControl* Player() { return PlayerControl::Instance; }
}  // namespace

bool BallExists() { return Player() != nullptr; }
// A missing ball counts as dead, so a false answer also tells the caller that a ball exists.
bool Dead() { return !Player() || Player()->death; }
void SetDead(bool dead) {
  if (PlayerControl* p = Player()) p->death = dead;
}
void Revive() {
  if (PlayerControl* p = Player()) p->Revive();
}
void ReviveBack() {
  if (PlayerControl* p = Player()) p->ReviveBack();
}
engine::GameObject* Ball() { return Player() ? Player()->Ball.get() : nullptr; }
engine::GameObject* BallRoot() { return Player() ? &Player()->gameObject() : nullptr; }
engine::GameObject* Streaks() { return Player() ? Player()->xian_liuguang.get() : nullptr; }
int Score() { return Player() ? Player()->score : 0; }
int Distance() { return Player() ? Player()->score2 : 0; }
void SetIncreaseNum3(float v) {
  if (PlayerControl* p = Player()) p->increaseNum3 = v;
}

// The list is emptied even without a manager, so no old pointers stay in it. Empty references are
// skipped, so a position in `out` may differ from the one in _ais.
void Rivals(std::vector<engine::Transform*>& out) {
  out.clear();
  if (AIManager* m = AIManager::Instance)
    for (auto& t : m->_ais)
      if (engine::Transform* x = t.get()) out.push_back(x);
}

engine::TextMesh* RivalRankText(engine::Transform& rival) {
  auto* p = rival.gameObject().GetComponent<BasePlayer>();
  return p ? p->rankNumText.get() : nullptr;
}

bool TranscendPoolExists() { return TranscendPool::_instance != nullptr; }
void TranscendCreate() {
  if (TranscendPool* p = TranscendPool::_instance) p->Create();
}
void TranscendForgetLive() {
  if (TranscendPool* p = TranscendPool::_instance) p->ClearList();
}
void TranscendRestoreLive() {
  if (TranscendPool* p = TranscendPool::_instance) p->RestoreAll();
}

}  // namespace run_access
