#include "game/run/speed_info.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

ROLLRUN_COMPONENT(SpeedInfo);

namespace {
// The boost position of the needle per unit of speed (a boost to 50 swings it to -160).
constexpr float kDegreesPerSpeed = -3.2f;
}  // namespace

void SpeedInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("typeList", typeList);
  v.Field("typeList2", typeList2);
  v.Field("typeImage", typeImage);
  v.Field("typeImage2", typeImage2);
  v.Field("speedObj", speedObj);
  v.Field("speedIndexList", speedIndexList);
  v.Field("huoAnim", huoAnim);
  v.Field("huoqiu", huoqiu);
  v.Field("_rotation2", _rotation2);
  v.Field("_rotation", _rotation);
}

void SpeedInfo::OnEnable() {
  if (speedObj) speedObj->SetLocalEulerAngles({0, 0, -10});
}

void SpeedInfo::OnDisable() { Zone(0); }

void SpeedInfo::Zone(int lit) {
  for (size_t i = 0; i < speedIndexList.size(); ++i)
    if (engine::GameObject* z = speedIndexList[i].get(); z && z->activeSelf() != (static_cast<int>(i) == lit))
      z->SetActive(static_cast<int>(i) == lit);
  if (engine::Animation* fire = huoAnim.get(); fire && fire->gameObject().activeSelf() != (lit == 3))
    fire->gameObject().SetActive(lit == 3);
}

void SpeedInfo::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.speedDial.Bind(this);
  boostSubscription_ = ctx.events().Subscribe<BoostTaken>([this](const BoostTaken& e) {
    _rotation2 = e.target * kDegreesPerSpeed;
    boosting_ = true;
  });
  resetSubscription_ = ctx.events().Subscribe<RunReset>([this](const RunReset&) { boosting_ = false; });
}

void SpeedInfo::Update() {
  RunQueries& run = GameContext::Of(*this).run();
  engine::GameObject* ball = run.Ball();
  if (huoqiu && ball) huoqiu->transform().SetLocalPosition(ball->transform().localPosition());
  if (engine::Time::deltaTime == 0) return;
  if (run.BallExists()) speed = run.Speed();

  size_t picture = _rotation <= -120 ? 1 : 0;
  if (engine::Image* a = typeImage.get(); a && picture < typeList.size() && a->sprite != typeList[picture])
    a->sprite = typeList[picture];
  if (engine::Image* b = typeImage2.get(); b && picture < typeList2.size() && b->sprite != typeList2[picture])
    b->sprite = typeList2[picture];

  // The needle's rest: -10 at a step's speed; while a boost wears off (the ball faster than
  // its step) it rests where the boost scale puts the real speed, so it falls back with the
  // speed over the boost's 20 seconds instead of within two.
  float rest = -10;
  if (run.BallExists() && speed > static_cast<float>(run.SpeedStepTarget()) + 0.5f)
    rest = std::min(-10.0f, speed * kDegreesPerSpeed);
  if (boosting_) {
    if (_rotation != _rotation2) {
      _rotation -= 1;
      if (std::fabs(std::fabs(_rotation) - std::fabs(_rotation2)) <= 8) boosting_ = false;
    }
  } else if (_rotation < rest) {
    _rotation += 1;
  } else {
    _rotation = rest;
  }
  if (speedObj) speedObj->SetLocalEulerAngles({0, 0, _rotation});

  float a = std::fabs(_rotation);
  Zone(a < 37 ? 0 : (a < 79 ? 1 : (a < 124 ? 2 : 3)));
}
