/*
 * Handles the rating prompt's two buttons, told apart by object name, so renaming a button in the
 * scene breaks its action.
 */
#include "game/ui/screens/comment_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/main_dlg.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(CommentDlg);

void CommentDlg::onBtnLisenter(engine::GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  if (btn.name == "CommentBtn") {
    // Stored on the press itself, before Comment is called; no result from the rating is waited
    // for.
    ctx.store().Set(save_keys::comment, true);
    if (UserData* p = ctx.profile()) p->Refresh();
    if (DeviceBridge* ads = ctx.device()) ads->Comment();
    if (UI* ui = ctx.ui()) {
      if (engine::GameObject* menu = ui->Dlg(DlgId::MainDlg))
        if (auto* m = menu->GetComponent<MainDlg>()) m->ShowComment();
      // Hidden before AddPlayer runs. Without a UI the prompt just closes and AddPlayer is not
      // called.
      gameObject().SetActive(false);
      ui->AddPlayer({});
      return;
    }
    gameObject().SetActive(false);
  } else if (btn.name == "CloseBtn") {
    gameObject().SetActive(false);
  }
}

bool CommentDlg::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}
