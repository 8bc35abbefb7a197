/*
 * Answers questions about the run and passes commands to it on behalf of code outside it. The
 * ball, rival manager, pool and profile are looked up through ctx_ at each call, so a call made
 * before one exists gets a default answer or does nothing. SpawnRival and ReleaseRival take rivals
 * from the manager and give them back, while LearnReach keeps a merged list of the z stretches
 * around physics bodies.
 */
#include <algorithm>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "game/context/game_context.h"
#include "game/run/ai_manager.h"
#include "game/run/ai_player.h"
#include "game/run/player_control.h"
#include "game/run/transcend_pool.h"
#include "game/save/user_data.h"

bool RunQueries::BallExists() const { return ctx_.player() != nullptr; }
// A missing ball counts as dead, so a caller needs no separate existence check.
bool RunQueries::Dead() const { return !ctx_.player() || ctx_.player()->death; }
void RunQueries::SetDead(bool dead) {
  if (PlayerControl* p = ctx_.player()) p->death = dead;
}
void RunQueries::Revive() {
  if (PlayerControl* p = ctx_.player()) p->Revive();
}
void RunQueries::ReviveBack() {
  // From outside the run this is leaving it for the menu: no death is handed over after.
  if (PlayerControl* p = ctx_.player()) {
    // A death's hand-over waits 1.5 seconds before it opens a dialog; it has to be stopped first
    // or it would still open one after this reset.
    p->session().CancelHandOver();
    p->ReviveBack();
  }
}
engine::GameObject* RunQueries::Ball() const { return ctx_.player() ? ctx_.player()->Ball.get() : nullptr; }
engine::GameObject* RunQueries::BallRoot() const { return ctx_.player() ? &ctx_.player()->gameObject() : nullptr; }
engine::GameObject* RunQueries::Streaks() const { return ctx_.player() ? ctx_.player()->xian_liuguang.get() : nullptr; }
int RunQueries::Score() const { return ctx_.player() ? ctx_.player()->score : 0; }
int RunQueries::Distance() const { return ctx_.player() ? ctx_.player()->score2 : 0; }
void RunQueries::SetIncreaseNum3(float v) {
  if (PlayerControl* p = ctx_.player()) p->speed().approached = v;
}
int RunQueries::SpeedStepTarget() const {
  return ctx_.player() ? ctx_.player()->speed().stepTarget : static_cast<int>(run_tunables::kStartSpeed);
}
int RunQueries::SpeedStep() const { return ctx_.player() ? ctx_.player()->speed().step : 0; }
float RunQueries::Speed() const { return ctx_.player() ? ctx_.player()->playerSpeed : 0; }

// The list is emptied even when there is no manager, so old pointers do not linger; references
// that no longer resolve are skipped.
void RunQueries::Rivals(std::vector<engine::Transform*>& out) const {
  out.clear();
  if (AIManager* m = ctx_.rivals())
    for (auto& t : m->_ais)
      if (engine::Transform* x = t.get()) out.push_back(x);
}

engine::TextMesh* RunQueries::RivalRankText(engine::Transform& rival) {
  auto* p = rival.gameObject().GetComponent<BasePlayer>();
  return p ? p->rankNumText.get() : nullptr;
}

bool RunQueries::RivalManagerExists() const { return ctx_.rivals() != nullptr; }

// Gives null when there is no manager or the manager hands out no rival, so the caller must check
// the result.
engine::Ref<AIPlayer> RunQueries::SpawnRival(engine::Vector3 at) {
  AIManager* manager = ctx_.rivals();
  AIPlayer* ai = manager ? manager->GetAIPlayer() : nullptr;
  if (!ai) return nullptr;
  // The root takes only z and the ball takes the sideways x as well; the height is ignored. For
  // (1.5, 3, 80) the root goes to (0, 0, 80) and the ball to (1.5, 0, 80).
  ai->transform().SetPosition({0, 0, at.z});
  if (engine::GameObject* ball = ai->ball.get()) ball->transform().SetPosition({at.x, 0, at.z});
  ai->transform().SetParent(&manager->transform(), true);
  ai->Reset();
  ai->gameObject().SetActive(true);
  ai->SetStatus(true);
  return engine::Ref<AIPlayer>(ai);
}

// True only when no frames are drawn and the thing's z is out of reach of the bodies; while frames
// are drawn nothing may wait.
bool RunQueries::MayWait(const engine::Component& thing) {
  return !engine::Application::drawsFrames && !InReachOfBodies(thing.transform().position().z);
}

// Rebuilds reach_ as sorted stretches of z that do not overlap. With a ray of 10, a body from 10
// to 12 gives 5 to 27 and one from 30 to 31 gives 25 to 46; since 25 is below 27 they join into 5
// to 46.
void RunQueries::LearnReach() {
  constexpr float kMargin = 5;
  reachKnown_ = true;
  reach_.clear();
  const auto& bodies = ctx_.scene().physics().bodiesByZ();
  // Clearing keeps the storage, so this allocates only when the bodies outgrow it, with room for
  // at least 64.
  if (reach_.capacity() < bodies.size()) reach_.reserve(std::max<size_t>(64, bodies.size()));
  for (const engine::Collider* b : bodies) {
    engine::Bounds box = b->bounds();
    // A parked rival casts no ray until it has started (at a frame's routines, before the
    // next frame asks again).
    engine::Rigidbody* body = b->attachedRigidbody();
    auto* rival = body ? body->gameObject().GetComponent<AIPlayer>() : nullptr;
    // Only a rival that has not started gets no ray length; other bodies, rivals or not, are
    // extended forward by the longest one.
    float ahead = rival && !rival->_isStart ? 0 : longestRivalRay_;
    reach_.emplace_back(box.min.z - kMargin, box.max.z + ahead + kMargin);
  }
  // Ordering by start lets one pass merge everything, because a stretch can then only overlap the
  // last one kept.
  std::sort(reach_.begin(), reach_.end());
  size_t kept = 0;  // overlapping stretches made one
  for (size_t i = 1; i < reach_.size(); ++i) {
    if (reach_[i].first <= reach_[kept].second)
      reach_[kept].second = std::max(reach_[kept].second, reach_[i].second);
    else
      reach_[++kept] = reach_[i];
  }
  // Without the check an empty list would be resized to one and gain a false stretch at 0.
  if (!reach_.empty()) reach_.resize(kept + 1);
}

void RunQueries::SetRivalRun(AIPlayer& rival, float speed, float checkDis) {
  rival.SetSpeed(speed);
  rival.SetCheckDis(checkDis);
}

// A null rival counts as queued, the same as one marked isDel.
bool RunQueries::RivalQueued(const AIPlayer* rival) const { return !rival || rival->isDel; }

void RunQueries::ReleaseRival(AIPlayer* rival) {
  if (AIManager* manager = ctx_.rivals(); manager && rival) manager->PutAIPlayer(rival);
}

void RunQueries::RecoverRivals() {
  if (AIManager* manager = ctx_.rivals()) manager->RecoveryV3();
}

engine::GameObject* RunQueries::RunCamera() const {
  return ctx_.player() ? ctx_.player()->motion().camera.get() : nullptr;
}

bool RunQueries::TranscendPoolExists() const { return ctx_.transcendPool() != nullptr; }
void RunQueries::TranscendCreate() {
  if (TranscendPool* p = ctx_.transcendPool()) p->Create();
}
void RunQueries::TranscendForgetLive() {
  if (TranscendPool* p = ctx_.transcendPool()) p->ClearList();
}
void RunQueries::TranscendRestoreLive() {
  if (TranscendPool* p = ctx_.transcendPool()) p->RestoreAll();
}

bool RunQueries::IsEndless() const {
  UserData* u = ctx_.profile();
  return !u || u->gameType() == "Endless";
}
