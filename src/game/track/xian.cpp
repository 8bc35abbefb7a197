/*
 * Switches a referenced object off whenever this component is enabled, and on again when the Play2
 * message arrives.
 */
#include "game/track/xian.h"

#include "engine/game_object.h"
#include "engine/reflect.h"

ROLLRUN_COMPONENT(Xian);

void Xian::Reflect(engine::FieldVisitor& v) { v.Field("xian2", xian2); }

void Xian::OnEnable() {
  if (xian2) xian2->SetActive(false);
}

void Xian::Play2() {
  if (xian2) xian2->SetActive(true);
}

// Animation events reach it by name.
bool Xian::OnMessage(std::string_view method, std::string_view) {
  // Any other message is reported as not handled.
  if (method != "Play2") return false;
  Play2();
  return true;
}
