// ItemInfo: a pooled coin or pig pickup. It does nothing itself; the ball's contact
// handler credits it and gives it back to its pool.
#pragma once
#include "game/foundation/pool.h"

class ItemInfo : public Pooled_BehaviorUnit {
 protected:
  void OnInitFirst() override {}
  void OnInitSecond() override {}
  void OnUpdate() override {}
};
