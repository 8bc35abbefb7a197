// RoadEnd: the end marker near the far end of every regular segment. When the ball comes
// within 20 units of it, the track builder recycles the oldest segment and lays the next;
// it fires once per laying of its segment.
#pragma once
#include "engine/component.h"

class RoadEnd : public engine::Behaviour {
 public:
  bool createBool = false;  // the marker may still fire

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override { createBool = true; }
  void LateUpdate() override;
};
