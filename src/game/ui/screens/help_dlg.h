// HelpDlg: the help page, and the close action of the first-time help overlay.
#pragma once
#include "game/ui/ui_dlg.h"

class HelpDlg : public UIDlg {
 public:
  void FirstHelpClose();  // the first-time help overlay's close button
  void BtnClose();        // the help page's close button
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
