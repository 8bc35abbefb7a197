/*
 * Page state is rebuilt from the store and the profile each time the page is enabled: OnEnable
 * sets the adverts and the sky at once and starts ShowRoutine, which draws the pig indicator after
 * a short wait. Update then keeps the level number, the short-video button and the sky current.
 * The two run subscriptions last from Awake to OnDestroy, so a run that ends while the page is
 * disabled still counts. Clicks arrive through OnUIEvent and are told apart by the sender's object
 * name.
 */
#include "game/ui/screens/main_dlg.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"
#include "game/ui/screens/screen_helpers.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(MainDlg);

using engine::GameObject;
using screen::SetActive;
using screen::SetText;


void MainDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("nowCheckpointNumText", nowCheckpointNumText);
  v.Field("pigNumDay", pigNumDay);
  v.Field("targetPigNumDay", targetPigNumDay);
  v.Field("pigImageAnim", pigImageAnim);
  v.Field("hongBaoAnim", hongBaoAnim);
  v.Field("prompt", prompt);
  v.Field("hongBaoAnim2", hongBaoAnim2);
  v.Field("douyinBtn", douyinBtn);
  v.Field("rotateBg", rotateBg);
  v.Field("commentBtn", commentBtn);
}

void MainDlg::PlayEffect(const std::string& name) const {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect(name);
}

void MainDlg::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  // Recorded before ShowRoutine plays the clip; OnDisable puts the packet back here, so a clip cut
  // short leaves no offset for the next showing.
  if (engine::Animation* a = hongBaoAnim.get()) hongBaoRest_ = a->transform().localPosition();
  // A finished endless run counts once, however many deaths a revive let it have.
  runStarted_ = ctx.events().Subscribe<RunStarted>([this](const RunStarted&) { runCounted_ = false; });
  runEnded_ = ctx.events().Subscribe<RunEnded>([this](const RunEnded&) {
    GameContext& c = GameContext::Of(*this);
    // runCounted_ starts as true, so an end that comes before any RunStarted counts nothing.
    if (runCounted_ || !c.run().IsEndless()) return;
    runCounted_ = true;
    int n = c.store().Get(save_keys::endlessNum) + 1;
    c.store().Set(save_keys::endlessNum, n);
    // The loaded profile gets the new count too, because ShowComment reads it from there and not
    // from the store.
    if (UserData* p = c.profile()) p->SetEndlessNum(n);
  });
}

void MainDlg::OnDestroy() {
  runStarted_.Reset();
  runEnded_.Reset();
}

void MainDlg::OnEnable() {
  GameContext& ctx = GameContext::Of(*this);
  SetActive(commentBtn, false);
  UserData* p = ctx.profile();
  if (p) p->ChangeColor();
  ApplySky();
  DeviceBridge* ads = ctx.device();
  UI* ui = ctx.ui();
  // mainShowAd is tested here and set further down, so an enable that finds it false shows no
  // interstitial but allows the next one to. With firstTime empty in both the profile and the
  // store none is shown either; the store is asked when the profile is absent or has no value.
  if (ui && ui->mainShowAd && ads) {
    if (p && !p->firstTime().empty()) {
      engine::Debug::LogError("主界面插屏1...");
      ads->ShowAdOrbo("Interstitial", 10);
    } else if (!ctx.store().Get(save_keys::firstTime).empty()) {
      engine::Debug::LogError("主界面插屏2...");
      ads->ShowAdOrbo("Interstitial", 10);
    }
  }
  if (ads) ads->ShowAdOrbo("PasterAd", 12);
  if (ui) {
    ui->mainShowAd = true;
    SetActive(ui->SetUpBtn, true);
    SetActive(ui->BackMainBtn, false);
  }
  if (ads) ads->CloseAdOrbo("Banner");
  ctx.run().RecoverRivals();
  if (ui && p) ui->inspectBuyPlayer();
  StartCoroutine(ShowRoutine());
  ShowComment();
}

void MainDlg::Start() {
  GameContext& ctx = GameContext::Of(*this);
  // Makes the check of OnEnable once more, for the case where the UI or the profile was not there
  // yet at that point.
  if (ctx.ui() && ctx.profile()) ctx.ui()->inspectBuyPlayer();
}

void MainDlg::OnDisable() {
  GameContext& ctx = GameContext::Of(*this);
  if (DeviceBridge* ads = ctx.device()) ads->CloseAdOrbo("Information");
  if (engine::Animation* a = hongBaoAnim2.get()) {
    // The second clip may be interrupted at any frame, so its position and scale are reset by
    // hand.
    a->transform().SetLocalPosition({0, 0, 0});
    a->transform().SetLocalScale({1, 1, 1});
    if (a->IsPlaying("HongBaoAnim2")) a->Stop();
  }
  if (engine::Animation* a = hongBaoAnim.get()) a->transform().SetLocalPosition(hongBaoRest_);
}

engine::Routine MainDlg::ShowRoutine() {
  co_await engine::WaitForSeconds{0.2f};
  // Without a profile the routine ends here: no clip plays and the pig numbers keep their layout
  // text.
  if (!GameContext::Of(*this).profile()) co_return;
  if (engine::Animation* a = hongBaoAnim.get()) {
    a->Play("HongBaoAnim");
    // The callback holds a Ref instead of `this` and tests it only when the first clip has ended.
    engine::Ref<engine::Animation> second = hongBaoAnim2;
    StartCoroutine(UI::AnimListener(hongBaoAnim, "HongBaoAnim", [second] {
      if (engine::Animation* b = second.get()) b->Play("HongBaoAnim2");
    }));
  }
  ShowPigProgress();
}

void MainDlg::ShowPigProgress() {
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  if (!p) return;
  bool D[4];
  int T[4];
  for (int k = 0; k < 4; ++k) {
    D[k] = ctx.store().Get(save_keys::dayBoolN, k);
    T[k] = static_cast<size_t>(k) < p->scene().targetDayNumList.size() ? p->scene().targetDayNumList[static_cast<size_t>(k)] : 0;
  }
  const int P = p->pigNumDay(), W = p->pigNumWeek(), TW = p->targetPigNumWeek();
  const bool weekReady = W >= TW && !p->weekBool();
  int readyTier = -1;
  // Picks the first daily goal reached but not taken. With goals 5, 10, 20, 30, the first one
  // taken and 12 pigs today, readyTier is 1.
  for (int k = 0; k < 4 && readyTier < 0; ++k)
    if (P >= T[k] && !D[k]) readyTier = k;

  if (readyTier < 0 && !weekReady) {
    SetActive(prompt, false);
    if (engine::Animation* a = pigImageAnim.get()) {
      a->Stop();
      // Both angles are zeroed after the stop, so the image rests upright whatever frame the clip
      // had reached.
      if (engine::Transform* icon = a->transform().Find("Icon")) icon->SetLocalEulerAngles({0, 0, 0});
      a->transform().SetLocalEulerAngles({0, 0, 0});
    }
    SetText(pigNumDay, std::to_string(P));
    int next = TW;
    // Nothing waits to be taken, so the right number is the first daily goal still ahead: 12 pigs
    // with goals 5, 10, 20, 30 and the first two taken show 12 and 20.
    for (int k = 0; k < 4; ++k)
      if (P < T[k] && !D[k]) {
        next = T[k];
        break;
      }
    SetText(targetPigNumDay, std::to_string(next));
    return;
  }
  if (engine::Animation* a = pigImageAnim.get()) a->Play("PigImageAnim");
  SetActive(prompt, true);
  if (!weekReady) {
    // Without weekReady, getting past the return above means readyTier is at least 0, so the
    // fallback index is not reached. Both labels show the goal itself: 12 pigs against a waiting
    // goal of 10 read 10 and 10.
    int t = T[readyTier < 0 ? 0 : readyTier];
    SetText(pigNumDay, std::to_string(t));
    SetText(targetPigNumDay, std::to_string(t));
  } else {
    // A waiting weekly reward takes the labels over from a daily one. weekReady implies W >= TW,
    // so 65 pigs against 50 show as 50 and 50.
    SetText(pigNumDay, std::to_string(std::min(W, TW)));
    SetText(targetPigNumDay, std::to_string(TW));
  }
}

void MainDlg::Update() {
  GameContext& ctx = GameContext::Of(*this);
  // The stored level number counts from 0: a value of 4 is shown as 5.
  if (UserData* p = ctx.profile()) SetText(nowCheckpointNumText, std::to_string(p->nowCheckpointNum() + 1));
  DeviceBridge* ads = ctx.device();
  // Two passes turn the background by 2 degrees per frame, a full circle in 180 frames; the step
  // does not depend on frame time.
  for (int i = 0; i < 2; ++i) {
    SetActive(douyinBtn, ads && ads->DouyinReady());
    if (GameObject* bg = rotateBg.get()) bg->transform().Rotate({0, 0, -1});
  }
  if (ctx.store().Get(save_keys::NewSkyColor) != skyShown_) ApplySky();
}

void MainDlg::ApplySky() {
  GameContext& ctx = GameContext::Of(*this);
  int theme = ctx.store().Get(save_keys::NewSkyColor);
  // Noted before the checks below, so a theme that cannot be applied is not tried again by Update
  // on every frame, only on the next enable or change of value.
  skyShown_ = theme;
  UI* ui = ctx.ui();
  SkyTheme* sky = ctx.skyTheme();
  if (!ui || !sky || theme < 0 || static_cast<size_t>(theme) >= ui->ChangeLightBtnToggle.size()) return;
  engine::Toggle* toggle = ui->ChangeLightBtnToggle[static_cast<size_t>(theme)].get();
  engine::Transform* swatch = toggle ? toggle->transform().Find("Swatch") : nullptr;
  auto* image = swatch ? swatch->gameObject().GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  // The swatch shows the sky it stands for; the run's own sky changes fade from it.
  engine::Color c = image->color;
  // Only the swatch's hue matters; a translucent swatch must not give a translucent sky.
  c.a = 1;
  sky->ShowSky(c);
}

void MainDlg::ShowComment() {
  UserData* p = GameContext::Of(*this).profile();
  // Needs two finished endless runs and no rating so far; without a profile the button stays
  // hidden.
  SetActive(commentBtn, p && p->endlessNum() >= 2 && !p->comment());
}

bool MainDlg::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method != "onBtnLisenter") return false;
  onBtnLisenter(sender);
  return true;
}

void MainDlg::onBtnLisenter(GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  UserData* p = ctx.profile();
  const std::string& name = btn.name;
  // Both flags are text, compared exactly, so an empty guideEndless does not pass as "false". The
  // advert box is the one button here that leaves the flag alone.
  if (name != "BoxImgBtn" && p && p->guideEndless() == "false" && p->fristControl() == "true")
    ctx.store().Set(save_keys::guideEndless, "true");
  PlayEffect("Btn");
  UI* ui = ctx.ui();
  if (name == "PigInfoBtn") {
    if (DeviceBridge* ads = ctx.device()) ads->UMStatisticsBtn(83, "点击主界面金猪按钮");
    if (ui) {
      // The tab bar is hidden while the pig dialog is open; PigInfoDlg::BackToMenu shows it again.
      SetActive(ui->Bottom, false);
      ui->ShowDlg(DlgId::PigInfoDlg);
    }
  } else if (name == "DouyinBtn") {
    if (ui) SetActive(ui->douYinTiShiObj, true);
  } else if (name == "BoxImgBtn") {
    if (ui) SetActive(ui->countDownAd, true);
  } else if (name == "CommentBtn") {
    // The rating button opens the prompt (its own "CommentBtn" is the prompt's rating).
    if (ui) SetActive(ui->commentDlg, true);
  } else if (name == "MoreGame") {
    if (DeviceBridge* ads = ctx.device()) ads->MoreGame(4, "");
  }
}
