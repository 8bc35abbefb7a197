// The loading screen's two interchangeable counters. Both load "Game" in the background with
// its activation held back and let it in once the bar is full.
//
// Loading counts the shown percentage up one point per frame, never past what the load has
// reached; AsyncLoadScene eases its bar toward the load's progress. The bar is a filled
// image (its fillAmount is the bar's value, 0 to 1).
#pragma once
#include <memory>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"

class Loading : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> percent;
  int displayProgress = 0;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  const std::shared_ptr<engine::AsyncOperation>& operation() const { return op_; }

 private:
  engine::Routine StartRoutine();
  engine::Routine LoadingRoutine();
  void SetProgress();
  std::shared_ptr<engine::AsyncOperation> op_;
};

class AsyncLoadScene : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> loadingSlider;
  engine::Ref<engine::Text> loadingText;
  float loadingSpeed = 1;
  float targetValue = 0;
  std::shared_ptr<engine::AsyncOperation> operation;

  void Reflect(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine AsyncLoading();
};
