// Closes a panel from one of its buttons: "ClosePanel" bound on a button hides the
// top-level panel of the interface that holds it (the child of the UI root). Panels whose
// own screens come later (the daily log-in, the first-time help, small popups) close this
// way so a player is never stuck behind one.
#pragma once
#include <string_view>

#include "engine/component.h"
#include "engine/ui/selectable.h"

class PanelCloser : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
