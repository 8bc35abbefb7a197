// ProfileSceneData: the profile's scene lists that belong to the run's set-up: the skin
// materials, trail pictures and colours, the death-burst materials, the rivals' speed
// bands and the daily gold-pig goals. When the game scene is built it hands them to the
// profile (filling only lists the profile does not have yet), before the profile starts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"

class ProfileSceneData : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Material>> PlayerMaterial;
  std::shared_ptr<engine::Material> TailMaterial;
  std::vector<std::string> TailSprite;
  std::vector<std::shared_ptr<engine::Material>> MaterialSiWang;
  std::vector<engine::Color> YuanTexture;
  std::vector<int> AISpeedLoad;
  std::vector<int> mTranscendNun;
  std::vector<int> targetDayNumList;

  // Fills the profile's empty lists; true when there was a profile to fill.
  bool Apply();

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override { applied_ = Apply(); }
  void Start() override {
    if (!applied_) applied_ = Apply();
  }

 private:
  bool applied_ = false;
};
