// SpeedItem: a short speed effect that gives itself back after 120 frames.
#pragma once
#include "game/foundation/pool.h"

class SpeedItem : public Pooled_BehaviorUnit {
 public:
  int time = 0;
  bool countDown = false;
  void OnEnable() override {
    time = 0;
    countDown = true;
  }

 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override;
};
