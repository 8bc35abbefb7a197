#include "game/run/speed_progression.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "game/config/config_tables.h"
#include "game/config/table_numbers.h"
#include "game/context/game_context.h"
#include "game/run/player_control.h"
#include "game/save/user_data.h"

void SpeedProgression::Reflect(engine::FieldVisitor& v) {
  v.Field("suDuXian", lines);
  v.Field("sp3", changing);
  v.Field("increaseNum3", approached);
  v.Field("increaseNum4", stepTarget);
  v.Field("increaseNum5", lineSpeed);
  v.Field("increaseId", step);
  v.Field("IncreaseNum", boostAdd);
  v.Field("DecelerationNum", decayPerFrame);
  v.Field("xianlist", bandAnimators);
}

void SpeedProgression::RunFrame() {
  Decay();
  frames_ += 1;
  if (callEvery > 0 && frames_ % callEvery == 0) Regular();
}

void SpeedProgression::Bands() {
  float s = ball_.playerSpeed;
  if (s < 15) return;
  float animSpeed = s < 30 ? 0.5f : (s < 40 ? 0.6f : 1.0f);
  for (size_t i = 0; i < bandAnimators.size() && i < 2; ++i)
    if (engine::Animator* a = bandAnimators[i].get()) a->speed = animSpeed;
  if (bandAnimators.size() >= 3)
    if (engine::Animator* third = bandAnimators[2].get()) {
      bool on = s >= 30;
      if (third->gameObject().activeSelf() != on) third->gameObject().SetActive(on);
    }
}

void SpeedProgression::Regular() {
  GameContext& ctx = GameContext::Of(ball_);
  UserData* u = ctx.profile();
  int s = ball_.score;
  int column = u ? u->speedId() : 0;
  if (s >= 0 && column >= 0 && column <= 2) {
    static constexpr int kFirst[3] = {0, 3, 5};
    int f = kFirst[column];
    auto threshold = [&](int row, int& out) {
      const IncreaseSpeedInfo* info = ctx.tables().SpeedStep(row);
      if (!info) return false;
      out = column == 0 ? info->Distance : (column == 1 ? info->Distance1 : info->Distance2);
      return true;
    };
    int lo = 0, hi = 0;
    if (threshold(f, lo) && s < lo) {
      changing = true;
      step = f;
    }
    for (int k = f; k <= 10; ++k)
      if (threshold(k, lo) && threshold(k + 1, hi) && s >= lo && s < hi) {
        changing = true;
        step = k + 1;
      }
    if (threshold(11, lo) && s >= lo) {
      changing = true;
      step = 12;
    }
    if (const IncreaseSpeedInfo* row = ctx.tables().SpeedStep(step)) lineSpeed = row->PlayerSpeed;
  }
  const IncreaseSpeedInfo* row = ctx.tables().SpeedStep(step);
  if (!row) return;
  stepTarget = row->PlayerSpeed;
  // While a boost wears off, the regular call leaves the speed to the decay: run at this
  // call's cadence, ending the boost here would cut every boost short within a few frames.
  if (changing && !boosting) {
    approached += run_tunables::kStepApproach;
    if (approached <= static_cast<float>(stepTarget)) {
      ball_.playerSpeed = approached;
      ball_.motion().spin = approached;
    } else {
      approached = static_cast<float>(stepTarget);
      changing = false;
    }
  }
  for (size_t i = 0; i < lines.size() && i < 2; ++i)
    if (engine::ParticleSystem* p = lines[i].get()) p->startSpeed = static_cast<float>(lineSpeed);
  ball_.motion().jumpStartStep = ParseDecimal(row->JumpSpeed, ball_.motion().jumpStartStep);
  ball_.motion().stepChange = ParseDecimal(row->Acceleration, ball_.motion().stepChange);
}

void SpeedProgression::Boost() {
  approached = std::min(ball_.playerSpeed + static_cast<float>(boostAdd), run_tunables::kBoostCap);
  changing = true;
  boosting = true;
  GameContext::Of(ball_).events().Enqueue(BoostTaken{approached});
}

void SpeedProgression::Decay() {
  if (!changing || !boosting) return;
  approached -= decayPerFrame;
  if (approached > static_cast<float>(stepTarget)) {
    ball_.playerSpeed = approached;
    ball_.motion().spin = approached;
  } else {
    // Worn off: the ball drops to 15 and the regular calls climb it back to the step's
    // target (left at the target, as the game has it, the ball would crawl at 15 until
    // the next step, which may be minutes away).
    approached = run_tunables::kBoostEndSpeed;
    ball_.playerSpeed = run_tunables::kBoostEndSpeed;
    ball_.motion().spin = run_tunables::kBoostEndSpeed;
    changing = true;
    boosting = false;
  }
}

void SpeedProgression::ResetForRun(float startSpeed) {
  approached = startSpeed;
  boosting = false;
}
