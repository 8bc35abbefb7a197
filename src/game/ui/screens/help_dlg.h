// HelpDlg: the help page, and the close of the first-time help overlay.
#pragma once
#include <string_view>

#include "game/ui/ui_dlg.h"

class HelpDlg : public UIDlg {
 public:
  void FirstHelpClose();  // the tab bar back, the first-time overlay hidden
  void BtnClose();        // the tab bar back, the help page hidden

  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
