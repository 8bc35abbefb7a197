// SpeedPool: the owner of the speed effects.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

#include "game/context/game_context.h"
#include "game/foundation/base_behavior.h"

class Pool_Comp;

// Create reads the resource path and the placement from the fields, so they must be filled in
// first.
class SpeedPool : public BaseBehavior {
 public:
  std::string item;  // resource path of the effect
  // Looked up again by each Create; null before the first.
  Pool_Comp* m_compPool = nullptr;
  std::vector<std::string> str;
  // Local position given to both the pool and the effect; v1 is their scale.
  engine::Vector3 v0{};
  engine::Vector3 v1 = engine::Vector3::one();
  float _y = 41;

  void Create();
  void Reflect(engine::FieldVisitor& v) override;
  void OnDestroy() override {
    GameContext::Of(*this).speedPool.Unbind(this);
  }

 protected:
  void OnInitFirst() override { GameContext::Of(*this).speedPool.Bind(this); }
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
