/*
 * Closes the help page or the first-time overlay; both ways bring the tab bar back first.
 */
#include "game/ui/screens/help_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(HelpDlg);

namespace {
// Accepts a null UI and then does nothing, so callers can pass on what the context returns.
void ShowBottom(UI* ui) {
  if (engine::GameObject* b = ui ? ui->Bottom.get() : nullptr) b->SetActive(true);
}
}  // namespace

void HelpDlg::FirstHelpClose() {
  UI* ui = GameContext::Of(*this).ui();
  ShowBottom(ui);
  if (engine::GameObject* f = ui ? ui->FirstHelp.get() : nullptr) f->SetActive(false);
}

void HelpDlg::BtnClose() {
  ShowBottom(GameContext::Of(*this).ui());
  gameObject().SetActive(false);
}

bool HelpDlg::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method == "BtnClose" || method == "FirstHelpClose") {
    // The sound belongs to the event, so a direct call of either close is silent.
    if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
    method == "BtnClose" ? BtnClose() : FirstHelpClose();
    return true;
  }
  return false;
}
