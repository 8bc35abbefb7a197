// PigUpAnimPool: launches the gold-pig icons that fly to the HUD's pig counter, from the
// named pool "PigUpAnimPool". Launch positions are in this object's local space.
#pragma once
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "game/foundation/base_behavior.h"

class Pool_Comp;

class PigUpAnimPool : public BaseBehavior {
 public:
  std::string item;  // resource path of the icon template
  Pool_Comp* m_compPool = nullptr;
  engine::Ref<engine::Transform> endObj;  // the pig counter
  engine::Vector3 v0{0, 0, 0};
  engine::Vector3 v1{1, 1, 1};
  engine::Vector3 v3{3, 3, 3};

  // One icon from `vv`; `landed` runs once when it reaches the counter.
  void Create(engine::Vector3 vv, std::function<void()> landed);

  void Reflect(engine::FieldVisitor& v) override;

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
