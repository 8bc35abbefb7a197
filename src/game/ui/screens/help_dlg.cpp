#include "game/ui/screens/help_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(HelpDlg);

void HelpDlg::FirstHelpClose() {
  UI* ui = GameContext::Of(*this).ui();
  if (!ui) return;
  if (engine::GameObject* b = ui->Bottom.get()) b->SetActive(true);
  if (engine::GameObject* f = ui->FirstHelp.get()) f->SetActive(false);
}

void HelpDlg::BtnClose() {
  UI* ui = GameContext::Of(*this).ui();
  if (ui)
    if (engine::GameObject* b = ui->Bottom.get()) b->SetActive(true);
  gameObject().SetActive(false);
}

bool HelpDlg::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method == "FirstHelpClose") {
    FirstHelpClose();
    return true;
  }
  if (method == "BtnClose") {
    BtnClose();
    return true;
  }
  return false;
}
