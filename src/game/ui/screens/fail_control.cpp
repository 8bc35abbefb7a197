/*
 * Turns the failed panel's button events into calls on ResultDlg: both play buttons use its static
 * StartCheckpointRun, while BackMain needs the dialog above this panel.
 */
#include "game/ui/screens/fail_control.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/result_dlg.h"

ROLLRUN_COMPONENT(FailControl);

bool FailControl::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method == "BtnRestartClick") BtnRestartClick();
  else if (method == "BtnNextPassClick") BtnNextPassClick();
  else if (method == "BackMain") BackMain();
  else return false;
  return true;
}

void FailControl::BtnRestartClick() {
  UserData* u = GameContext::Of(*this).profile();
  // The level number is only for the log; without a profile it reads 0 and the run still starts.
  engine::Debug::Log("重新开始当前关卡..." + std::to_string(u ? u->nowCheckpointNum() : 0));
  ResultDlg::StartCheckpointRun(GameContext::Of(*this));
}

void FailControl::BtnNextPassClick() {
  engine::Debug::Log("下一关...");
  ResultDlg::StartCheckpointRun(GameContext::Of(*this));
}

void FailControl::BackMain() {
  gameObject().SetActive(false);
  // Without a ResultDlg among the parents, only this panel closes.
  if (ResultDlg* r = gameObject().GetComponentInParent<ResultDlg>()) r->BackMain();
}
