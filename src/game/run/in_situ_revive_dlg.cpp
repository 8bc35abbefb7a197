/*
 * Runs the count-down of the revive offer and turns its outcome into one of two exits. OnEnable
 * restarts the count and Update advances it; running out, or the close button, leads through Close
 * to the result dialog. The video button pauses the game and asks the device bridge for a video,
 * and VideoBack, reached from the bridge's callback or by message, resumes the game and revives
 * the ball.
 */
#include "game/run/in_situ_revive_dlg.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/run/player_collision.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"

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
  // The diamond text is refreshed on every update, even while paused; without a profile the amount
  // added is 0.
  if (UiController* ui = GameContext::Of(*this).uiController()) {
    UserData* u = GameContext::Of(*this).profile();
    ui->SetDiamondsText(std::to_string(ui->DiamondsShown() + (u ? u->oneAddDiamonds() : 0)));
  }
  if (startCountDown && engine::Time::timeScale == 1) {
    time1 += 1;
    if (time1 % 60 == 0) {
      time1 = 0;
      time2 -= 1;
      if (time2 <= 7 && CloseBtn) CloseBtn->SetActive(true);
      // Zero is still shown for a full step. Counting from time1 = 0, the close button appears at
      // frame 120 (7), 0 shows at frame 540, and the dialog closes at frame 600.
      if (time2 >= 0) {
        if (CountDownAnim) CountDownAnim->Play("CountDown2");
        SetNumber(time2);
        if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("CountDown2");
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
    // The callback holds a Ref instead of a bare this, and does nothing if the dialog can no
    // longer be reached.
    engine::Ref<InSituReviveDlg> self(this);
    if (DeviceBridge* tool = GameContext::Of(*this).device())
      videoTicket_ = tool->ShowAdOrbo("Video", 1, [self] {
        if (InSituReviveDlg* d = self.get()) d->VideoBack();
      });
  } else if (name == "CloseBtn") {
    Close();
  }
}

void InSituReviveDlg::Close() {
  if (DeviceBridge* tool = GameContext::Of(*this).device()) tool->CancelVideo(videoTicket_);  // no revive after this
  UiController* ui = GameContext::Of(*this).uiController();
  if (ui) ui->ShowButton("BackMainBtn");
  gameObject().SetActive(false);
  if (UserData* u = GameContext::Of(*this).profile()) u->SetPlaySoundMaxScore(true);
  if (ui) {
    ui->SetStartNum(1);
    ui->ShowDialog(DlgId::ResultDlg);
    ui->SetDialogActive(DlgId::RunIngDlg, true);
  }
}

void InSituReviveDlg::VideoBack() {
  // Time must run again first, because the ball's update does nothing unless the time scale is 1.
  engine::Time::timeScale = 1;
  if (UserData* u = GameContext::Of(*this).profile(); u && u->ReviveTime() > 0) u->UseRevive();
  gameObject().SetActive(false);
  // Hide clears the obstacles near the ball and then revives it.
  if (PlayerCollision* pc = playerCollision.get()) pc->Hide();
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayBg();
  if (UiController* ui = GameContext::Of(*this).uiController()) ui->ShowDialog(DlgId::RunIngDlg);
}
