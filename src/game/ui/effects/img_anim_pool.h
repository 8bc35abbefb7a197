// ImgAnimPool: the diamond counter's fly-ins. PlayAnim plays the counter's plus-ten clip
// for a gold coin; Create launches a diamond picture that flies from the ball's place on
// screen to the counter (from the named pool "Pool_ImgMove").
#pragma once
#include <string>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/foundation/base_behavior.h"

class Pool_Comp;

class ImgAnimPool : public BaseBehavior {
 public:
  Pool_Comp* m_compPool = nullptr;
  std::string imgObj;  // resource path of the flying picture's template
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 scale{1, 1, 1};
  engine::Ref<engine::Transform> topPoint;
  engine::Ref<engine::Transform> icon;  // the diamond counter's icon, where pictures land
  engine::Ref<engine::Animation> anin;  // clip "AddDiamondAnim2"

  void Create();
  void PlayAnim();

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
