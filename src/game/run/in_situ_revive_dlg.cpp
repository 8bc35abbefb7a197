#include "game/run/in_situ_revive_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/audio/audio_manager.h"
#include "game/run/player_collision.h"
#include "game/run/run_links.h"
#include "game/run/run_refs.h"
#include "game/services/show_ad_tool.h"

ROLLRUN_COMPONENT(InSituReviveDlg);

void InSituReviveDlg::Reflect(engine::FieldVisitor& v) {
  v.Field("playerCollision", playerCollision);
  v.Field("startCountDown", startCountDown);
  v.Field("time1", time1);
  v.Field("time2", time2);
  v.Field("numText", numText);
  v.Field("CountDownAnim", CountDownAnim);
  v.Field("CloseBtn", CloseBtn);
}

void InSituReviveDlg::SetNumber(int n) {
  if (engine::Text* t = numText.get()) t->text = std::to_string(n);
}

void InSituReviveDlg::OnEnable() {
  if (CloseBtn) CloseBtn->SetActive(false);
  time2 = 9;
  SetNumber(9);
  startCountDown = true;
  // time1 keeps what it had: the first step may come early.
}

void InSituReviveDlg::Update() {
  if (RunLinks::uiSetDiamondsText && RunLinks::uiDiamondsNum) {
    UserData* u = Profile();
    RunLinks::uiSetDiamondsText(std::to_string(RunLinks::uiDiamondsNum() + (u ? u->oneAddDiamonds : 0)));
  }
  if (startCountDown && engine::Time::timeScale == 1) {
    time1 += 1;
    if (time1 % 60 == 0) {
      time1 = 0;
      time2 -= 1;
      if (time2 <= 7 && CloseBtn) CloseBtn->SetActive(true);
      if (time2 >= 0) {
        if (CountDownAnim) CountDownAnim->Play("CountDown2");
        SetNumber(time2);
        if (AudioManager* a = AudioManager::Instance()) a->PlayAudioEffect("CountDown2");
      } else {
        time1 = 0;
        time2 = 0;
        Close();
        return;
      }
    }
  }
  if (engine::Time::timeScale == 0 && CloseBtn) CloseBtn->SetActive(true);
}

bool InSituReviveDlg::OnMessage(std::string_view method, std::string_view argument) {
  if (method == "onBtnLisenter") {
    onBtnLisenter(std::string(argument));
    return true;
  }
  if (method == "VideoBack") {
    VideoBack();
    return true;
  }
  return false;
}

void InSituReviveDlg::onBtnLisenter(const std::string& name) {
  if (name == "AdRebornBtn") {
    engine::Time::timeScale = 0;
    engine::Ref<InSituReviveDlg> self(this);
    if (ShowAdTool* tool = ShowAdTool::Instance())
      tool->ShowAdOrbo("Video", 1, [self] {
        if (InSituReviveDlg* d = self.get()) d->VideoBack();
      });
  } else if (name == "CloseBtn") {
    Close();
  }
}

void InSituReviveDlg::Close() {
  if (RunLinks::uiShowBtn) RunLinks::uiShowBtn("BackMainBtn");
  gameObject().SetActive(false);
  if (UserData* u = Profile()) u->PlaySoundMaxScore = true;
  if (RunLinks::uiSetStartNum) RunLinks::uiSetStartNum(1);
  if (RunLinks::uiShowDlg) RunLinks::uiShowDlg(DlgId::ResultDlg);
  if (RunLinks::uiSetDlgActive) RunLinks::uiSetDlgActive(DlgId::RunIngDlg, true);
}

void InSituReviveDlg::VideoBack() {
  engine::Time::timeScale = 1;
  if (UserData* u = Profile(); u && u->ReviveTime > 0) u->ReviveTime -= 1;
  gameObject().SetActive(false);
  if (PlayerCollision* pc = playerCollision.get()) pc->Hide();
  if (AudioManager* a = AudioManager::Instance()) a->PlayBg();
  if (RunLinks::uiShowDlg) RunLinks::uiShowDlg(DlgId::RunIngDlg);
}
