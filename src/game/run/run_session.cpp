#include "game/run/run_session.h"

#include <cmath>

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/run/ai_manager.h"
#include "game/run/player_control.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"

using engine::Vector3;

namespace {
// Units of steering after which the first-run help has done its job.
constexpr float kHelpSteer = 3;
// Running frames without steering before the first-run help shows (3 s).
constexpr int kHelpAfterFrames = 180;
}  // namespace

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

void RunSession::Reflect(engine::FieldVisitor& v) { v.Field("YesCheckpoint", coasting); }

void RunSession::Coast() {
  if (!coasting) return;
  if (ball_.playerSpeed > 0) {
    ball_.playerSpeed -= 1;
  } else {
    ball_.playerSpeed = 0;
    ball_.death = true;
    Death();
  }
}

void RunSession::RunFrame() {
  frames_ += 1;
  if (helpWait_ > 0 && --helpWait_ == 0)
    if (UiController* ui = GameContext::Of(ball_).uiController()) ui->ShowFirstHelp(true);
  if (teachingCheckEvery > 0 && frames_ % teachingCheckEvery == 0) CheckTeaching();
}

void RunSession::CountScore() {
  double z = ball_.gameObject().scene().origin().ToGame(ball_.transform().position().z);
  if (z >= 0) ball_.score2 = static_cast<int>(z);
  if (UserData* u = GameContext::Of(ball_).profile(); u && u->transcendNun() > 0) ball_.score = u->transcendNun();
}

void RunSession::CheckTeaching() {
  GameContext& ctx = GameContext::Of(ball_);
  UserData* u = ctx.profile();
  if (!u || u->Teaching() != "false" || ball_.score < 250) return;
  ctx.store().Set(save_keys::Teaching, "true");
  u->Refresh();
}

void RunSession::Death() {
  GameContext& ctx = GameContext::Of(ball_);
  if (steered_ >= 0) {
    steered_ = -1;
    if (helpWait_ == 0)
      if (UiController* ui = ctx.uiController()) ui->ShowFirstHelp(false);
    helpWait_ = -1;
  }
  GameData& store = ctx.store();
  if (store.Get(save_keys::maxScore) < ball_.score) {
    store.Set(save_keys::maxScore, ball_.score);
    UploadScore();
  }
  if (GameAudio* a = ctx.audio()) a->SoptBGAudio();
  const bool passed = coasting;
  if (!coasting)
    if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Death");
  ball_.death = true;
  ctx.events().Enqueue(RunEnded{ball_.score, ball_.score2, passed});
  coasting = false;
  handOver_ = ball_.StartCoroutine(HandOver());
  Show(ball_.Ball, false);
  if (engine::GameObject* burst = ball_.SiWang.get()) {
    float x = ball_.Ball ? ball_.Ball->transform().localPosition().x : 0;
    burst->transform().SetLocalPosition({x, 1.34f, 0});
  }
  Show(ball_.xian_liuguang, false);
  Show(ball_.SiWang, false);
  Show(ball_.SiWang, true);
  ball_.speed().OnDeath();
}

engine::Routine RunSession::HandOver() {
  co_await engine::WaitForSeconds{1.5f};
  GameContext& ctx = GameContext::Of(ball_);
  UiController* ui = ctx.uiController();
  if (!ui) co_return;
  UserData* u = ctx.profile();
  if (u) u->SetPlaySoundMaxScore(true);
  ui->SetStartNum(1);
  if (!u || u->ReviveTime() <= 0) {
    ui->ShowButton("BackMainBtn");
    ui->SetDialogActive(DlgId::ResultDlg, true);
  } else {
    ui->ShowDialog(DlgId::InSituReviveDlg);
  }
}

void RunSession::PassCheckpoint() {
  GameContext& ctx = GameContext::Of(ball_);
  GameData& store = ctx.store();
  int n = store.Get(save_keys::nowCheckpointNum) + 1;
  UserData* u = ctx.profile();
  if (n > 7) {
    engine::Debug::Log("没有关卡了重复第8关...");
    store.Set(save_keys::NoCheckpoint, store.Get(save_keys::NoCheckpoint) + 1);
    if (u) u->SetNoCheckpoint(store.Get(save_keys::NoCheckpoint));
    n = 7;
  }
  store.Set(save_keys::nowCheckpointNum, n);
  if (u) u->SetNowCheckpointNum(store.Get(save_keys::nowCheckpointNum));
  coasting = true;
}

void RunSession::Revive() {
  if (UserData* u = GameContext::Of(ball_).profile()) {
    u->SetTranscendNun(0);
    u->ClearAINames();
  }
  Show(ball_.guoguan, false);
  ball_.score = 0;
  ball_.score2 = 0;
  ReviveBack();
  ball_.death = false;
  // A new player's first run of the first level: if the ball has not been steered a few
  // seconds in, the help overlay shows how, over the open start of the level, and leaves
  // once the ball has been steered.
  UserData* u = GameContext::Of(ball_).profile();
  helpWait_ = -1;
  if (!helpOffered_ && u && u->gameType() == "Checkpoint" && u->nowCheckpointNum() == 0 && u->fristControl() == "false") {
    helpOffered_ = true;
    helpWait_ = kHelpAfterFrames;
    steered_ = 0;
  }
}

void RunSession::Steered(float step) {
  if (steered_ < 0) return;
  steered_ += std::fabs(step);
  if (steered_ < kHelpSteer) return;
  steered_ = -1;
  if (helpWait_ > 0) {
    helpWait_ = -1;  // steered before the help was needed
    return;
  }
  if (UiController* ui = GameContext::Of(ball_).uiController()) ui->ShowFirstHelp(false);
}

void RunSession::ReviveBack() {
  // A new run starts at the world's beginning: the origin goes back to 0 first, so the
  // track, the rivals and the ball are laid where they are in game coordinates.
  ball_.gameObject().scene().origin().Reset(ball_.gameObject().scene());
  GameContext& ctx = GameContext::Of(ball_);
  UserData* u = ctx.profile();
  if (u) u->ClearRunTakings();
  ctx.track().RestorePickups();
  if (AIManager* ais = ctx.rivals()) ais->RecoveryV3();
  if (u) u->SetTranscendNun(0);
  ctx.events().Enqueue(RunReset{});
  ball_.score = 0;
  ball_.score2 = 0;
  ball_.speed().ResetForRun(ball_.playerSpeedStart);
  ball_.playerSpeed = ball_.playerSpeedStart;
  ctx.track().Relay();
  ball_.transform().SetPosition({0, 0, -16});
  Show(ball_.SiWang, false);
  BallMotion& motion = ball_.motion();
  motion.ToStartLine();
  if (RunHud* hud = ctx.runHud()) hud->InitInfo();
  engine::GameObject* ball = ball_.Ball.get();
  if (ball) ball->transform().SetPosition({0, 0, -16});
  if (engine::GameObject* old = motion.trail.get()) engine::Destroy(old);
  motion.trail.reset();
  if (!motion.trailTemplate.empty())
    if (engine::Prefab* tail = engine::Resources::Load(motion.trailTemplate)) {
      engine::GameObject* copy = engine::Instantiate(*tail, motion.trailParent.get());
      float x = ball ? ball->transform().localPosition().x : 0;
      copy->transform().SetLocalPosition({x, -0.33f, 1});
      motion.trail = copy;
    }
  Show(ball_.Ball, true);
  if (ball) ball->transform().SetLocalPosition(Vector3::zero());
}

void RunSession::InSituRevive() {
  Show(ball_.Ball, true);
  Show(ball_.SiWang, false);
  ball_.death = false;
  engine::Time::timeScale = 1;
  // The ball goes on at the speed it had: the approach starts from there, not from the 0
  // that the death left (which would restart the ball from a standstill).
  ball_.speed().OnRevive(ball_.playerSpeed);
}

void RunSession::UploadScore() {
  GameContext& ctx = GameContext::Of(ball_);
  ctx.UploadBest(ctx.store().Get(save_keys::maxScore));
}

void RunSession::CancelHandOver() { ball_.StopCoroutine(std::exchange(handOver_, 0)); }
