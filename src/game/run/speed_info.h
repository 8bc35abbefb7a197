// SpeedInfo: the speedometer of the run HUD. Its needle swings out to the boost position
// when a boost is taken and creeps back; the lit zone of the dial follows the needle and
// the two labels switch to their fast pictures past -120 degrees. The widgets come with
// the HUD; this is the logic that drives them.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.h"

#include "game/context/game_context.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {
class Image;
}

class SpeedInfo : public engine::Behaviour {
 public:
  std::vector<std::string> typeList, typeList2;  // label pictures: 0 normal, 1 fast
  engine::Ref<engine::Image> typeImage, typeImage2;
  engine::Ref<engine::Transform> speedObj;                 // the needle
  std::vector<engine::Ref<engine::GameObject>> speedIndexList;  // the four lit zones
  engine::Ref<engine::Animation> huoAnim;                  // fire in the top zone
  engine::Ref<engine::GameObject> huoqiu;                  // fireball following the ball
  float speed = 0;
  float _rotation2 = 0;  // the boost position, degrees (negative)
  float _rotation = 0;   // the needle's angle, degrees

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override {
    GameContext::Of(*this).speedDial.Unbind(this);
  }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Zone(int lit);
  bool boosting_ = false;  // a boost was taken: the needle swings to _rotation2
  EventDispatcher::Subscription boostSubscription_, resetSubscription_;
};
