// JumpEffect: a pooled jump effect shown on the track under the ball.
#pragma once
#include "game/foundation/pool.h"

class JumpEffect : public Pooled_BehaviorUnit {
 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
