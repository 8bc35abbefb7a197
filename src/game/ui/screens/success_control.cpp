/*
 * Gives a ball for a passed checkpoint and shows it. GiveLevelReward stores the ball and leaves
 * its outcome in given_ and firstPass_; OnEnable plays the entrance, and InitInfo then reads both
 * fields to choose the buttons and show the ball. The reward must therefore be given before the
 * entrance ends. The buttons lead to the main menu, to a skin offer or into another checkpoint
 * run.
 */
#include "game/ui/screens/success_control.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/result_dlg.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(SuccessControl);

using engine::GameObject;

namespace {
void Show(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void SuccessControl::Reflect(engine::FieldVisitor& v) {
  v.Field("Player", Player);
  v.Field("ShowNewAnim", ShowNewAnim);
  v.Field("ShowNewPlayer", ShowNewPlayer);
  v.Field("animName", animName);
  v.Field("backMain", backMain);
  v.Field("btnRestart", btnRestart);
  v.Field("btnNextPass", btnNextPass);
  v.Field("backBtn", backBtn);
  v.Field("NoCheckpointObj", NoCheckpointObj);
  v.Field("backMainBtn", backMainBtn);
}

bool SuccessControl::OnUIEvent(std::string_view method, GameObject&) {
  if (method == "onBtnClose") onBtnClose();
  else if (method == "BackMain") BackMain();
  else if (method == "BtnNextPassOn") BtnNextPassOn();
  else if (method == "BtnRestartClick") BtnRestartClick();
  else if (method == "BtnNextPassClick") BtnNextPassClick();
  else return false;
  return true;
}

// Returns the id of the ball given, or -1 when there is none: without a profile, or from
// checkpoint number 5 up. Both result fields are reset first, so an earlier pass cannot show
// through.
int SuccessControl::GiveLevelReward() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  given_ = -1;
  firstPass_ = false;
  if (!u || u->nowCheckpointNum() >= 5) return -1;
  // Taken while the flag reads "false"; writing "true" below keeps ball 60 and the first-pass
  // buttons to a single time.
  if (u->fristControl() == "false") {
    firstPass_ = true;
    AddPlayer(60);
    ctx.store().Set(save_keys::fristControl, "true");
    u->SetFristControl(ctx.store().Get(save_keys::fristControl));  // endless mode is open
    // AddPlayer flushed before this flag was written, so the flag needs a flush of its own.
    ctx.FlushNow();
    given_ = 60;
  } else {
    const int level = u->NowCheckpointOk().num;
    // Levels 1, 2 and 3 give balls 61, 62 and 63; any other number gives 48.
    given_ = level == 1 ? 61 : level == 2 ? 62 : level == 3 ? 63 : 48;
    AddPlayer(given_);
  }
  return given_;
}

void SuccessControl::OnEnable() {
  UserData* u = GameContext::Of(*this).profile();
  // The main-menu button is hidden only while guideEndless reads "false".
  Show(backMainBtn, !u || u->guideEndless() != "false");
  // The same limit of 5 as in GiveLevelReward, so the entrance plays only for checkpoints that can
  // give a ball. The ball stays hidden until the clip ends.
  if (u && u->nowCheckpointNum() < 5) {
    Show(NoCheckpointObj, false);
    if (engine::Animation* a = ShowNewAnim.get()) a->gameObject().SetActive(true);
    Show(Player, false);
    if (engine::Animation* a = ShowNewAnim.get()) a->Play(animName);
    engine::Ref<SuccessControl> self(this);
    StartCoroutine(UI::AnimListener(ShowNewAnim, animName, [self] {
      if (SuccessControl* s = self.get()) s->InitInfo();
    }));
  } else {
    Show(NoCheckpointObj, true);
    if (engine::Animation* a = ShowNewAnim.get()) a->gameObject().SetActive(false);
    engine::Debug::Log("已经不是第一次过第8关了.....");
  }
}

void SuccessControl::InitInfo() {
  // A first pass leads only to the main menu, later ones to the next-pass button. The buttons are
  // set before the test of given_, so they are right even with no ball to show.
  Show(backMain, firstPass_);
  Show(btnRestart, false);
  Show(btnNextPass, !firstPass_);
  if (given_ < 0) return;
  Show(Player, true);
  UserData* u = GameContext::Of(*this).profile();
  // AddPlayer made the new ball the one in use, so its id picks the colour. An id beyond the list
  // leaves the image's colour unchanged.
  if (engine::Image* img = ShowNewPlayer.get(); img && u && static_cast<size_t>(u->NowMaterialID()) < u->scene().YuanTexture.size())
    img->color = u->scene().YuanTexture[static_cast<size_t>(u->NowMaterialID())];
}

// Makes ball `id` owned and in use. For 61 it stores 1 under Player 61, "Player61" as the name and
// 61 as the material, then refreshes the profile from the store and saves.
void SuccessControl::AddPlayer(int id) {
  GameContext& ctx = GameContext::Of(*this);
  UserData* u = ctx.profile();
  if (u) u->SetType("Player");
  ctx.store().Set(save_keys::Player, id, 1);
  ctx.store().Set(save_keys::NowPlayer, "Player" + std::to_string(id));
  ctx.store().Set(save_keys::NowMaterialID, id);
  if (u) u->Refresh();
  ctx.FlushNow();
  // The statistics number balls from 1, so id 61 is reported as 62.
  if (DeviceBridge* t = ctx.device()) t->UMStatisticsBtn(id + 1, "球" + std::to_string(id + 1));
}

void SuccessControl::onBtnClose() {
  GameContext& ctx = GameContext::Of(*this);
  Show(Player, false);
  gameObject().SetActive(false);
  // An empty flag means that no first close has happened yet. Writing "false" keeps the help from
  // opening again here or in ShowNewInfo, which tests the same key.
  if (ctx.store().Get(save_keys::firstTime).empty()) {
    if (UI* ui = ctx.ui()) {
      Show(ui->Bottom, false);
      Show(ui->FirstHelp, true);
    }
    ctx.store().Set(save_keys::firstTime, "false");
    if (UserData* u = ctx.profile()) u->SetFirstTime("false");
  }
}

// Hides itself and leaves the way to the menu to the ResultDlg above it; without one, hiding is
// all it does.
void SuccessControl::BackMain() {
  Show(Player, false);
  gameObject().SetActive(false);
  if (ResultDlg* r = gameObject().GetComponentInParent<ResultDlg>()) r->BackMain();
}

void SuccessControl::BtnNextPassOn() {
  GameContext& ctx = GameContext::Of(*this);
  RewardPopup* popup = ctx.rewardPopup();
  // The offer goes back to the main menu after it; with no skin to offer, go there now.
  if (!popup || !popup->OfferSkin()) BackMain();
}

void SuccessControl::BtnRestartClick() {
  UserData* u = GameContext::Of(*this).profile();
  engine::Debug::Log("重新开始当前关卡..." + std::to_string(u ? u->nowCheckpointNum() : 0));
  ResultDlg::StartCheckpointRun(GameContext::Of(*this));
}

// Makes the same call as BtnRestartClick; neither passes a level, only the context.
void SuccessControl::BtnNextPassClick() {
  engine::Debug::Log("下一关...");
  ResultDlg::StartCheckpointRun(GameContext::Of(*this));
}
