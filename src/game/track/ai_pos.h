// AIPos: a rival marker inside a track segment; a rival is spawned at its position when
// the segment is laid.
#pragma once
#include "engine/component.h"

class AIPos : public engine::Behaviour {
 public:
  void Reflect(engine::FieldVisitor&) override {}
};
