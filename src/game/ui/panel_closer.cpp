/*
 * Climbs from the pressed button to the ancestor directly under this object, then hides that whole
 * panel.
 */
#include "game/ui/panel_closer.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/reflect.h"

ROLLRUN_COMPONENT(PanelCloser);

bool PanelCloser::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method != "ClosePanel") return false;
  engine::Transform* root = &transform();
  engine::Transform* panel = &sender.transform();
  while (panel->parent() && panel->parent() != root) panel = panel->parent();
  // A sender outside this tree reaches an object without a parent, so nothing is hidden.
  if (panel->parent() == root) {
    if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
    panel->gameObject().SetActive(false);
  }
  return true;
}
