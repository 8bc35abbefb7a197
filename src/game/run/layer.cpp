#include "game/run/layer.h"

#include "engine/physics.h"

void Layer::RegisterNames() {
  using engine::LayerMask::SetLayerName;
  SetLayerName(RoleEnd, "RoleEnd");
  SetLayerName(Item_Jump, "Item_Jump");
  SetLayerName(Item_Obs, "Item_Obs");
  SetLayerName(Diamonds, "Diamonds");
  SetLayerName(IncreaseSpeed, "IncreaseSpeed");
  SetLayerName(End, "End");
  SetLayerName(Gold, "Gold");
  SetLayerName(Pig, "Pig");
}

namespace {
// Prefabs name layers as soon as the first scene loads.
[[maybe_unused]] const bool kNamed = (Layer::RegisterNames(), true);
}  // namespace
