#include "game/effects/world_curver.h"

#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/time.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(WorldCurver);

namespace {
// Half a unit per frame toward the target; a bend that is off the half-unit grid never
// lands on its integer target and keeps stepping around it.
void StepToward(float& value, int target, bool& moving) {
  value += static_cast<float>(target) > value ? 0.5f : -0.5f;
  if (value == static_cast<float>(target)) moving = false;
}
}  // namespace

void WorldCurver::Reflect(engine::FieldVisitor& v) {
  v.Field("UpOrDown", UpOrDown);
  v.Field("LeftOrRight", LeftOrRight);
  v.Field("time1", time1);
  v.Field("time2", time2);
  v.Field("time3", time3);
  v.Field("randomUpOrDown", randomUpOrDown);
  v.Field("randomLeftOrRight", randomLeftOrRight);
  v.Field("change1", change1);
  v.Field("change2", change2);
  v.Field("upOrDownToShader", upOrDownToShader);
}

void WorldCurver::OnEnable() {
  _UpOrDown = engine::Shader::PropertyToID("_UpOrDown");
  _LeftOrRight = engine::Shader::PropertyToID("_LeftOrRight");
}

void WorldCurver::Change() {
  randomUpOrDown = engine::Random::Range(-400, -150);    // -400 to -151: always a downward curve
  randomLeftOrRight = engine::Random::Range(-400, 400);  // -400 to 399
  change1 = true;
  change2 = true;
}

void WorldCurver::Update() {
  if (!GameContext::Of(*this).run().Dead() && engine::Time::timeScale == 1) {
    time1 += 1;
    if (time1 % 60 == 0) {
      time1 = 0;
      time2 += 1;
      if (time2 % time3 == 0) {
        time2 = 0;
        time3 = engine::Random::Range(5, 10);  // 5 to 9 seconds
        Change();
      }
    }
    if (change1) StepToward(UpOrDown, randomUpOrDown, change1);
    if (change2) StepToward(LeftOrRight, randomLeftOrRight, change2);
  }
  engine::Shader::SetGlobalFloat(_UpOrDown, UpOrDown * upOrDownToShader);
  engine::Shader::SetGlobalFloat(_LeftOrRight, LeftOrRight * 0.01f);
}
