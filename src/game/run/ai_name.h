// AIName: a rival's name plate. Each time the plate appears it draws a name not yet worn
// by another rival of the run (names repeat only once more than 98 are in use).
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"

class AIPlayer;

class AIName : public engine::Behaviour {
 public:
  std::vector<std::string> AINameImageList;  // the name pictures (shown as the plate's text)
  engine::Ref<AIPlayer> aiPlayer;
  engine::Ref<engine::TextMesh> plate;  // where the name shows (this object's own when unset)

  // Puts name `index` on the plate.
  void Show(int index);

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  engine::Routine DrawName();
};
