/*
 * Drives the menu and its dialogs and starts runs in two game modes. Button and tab events enter
 * through OnUIEvent, which routes them by binding name to handlers; these switch dialogs with
 * ShowDlg, which also redraws the start tab from the saved progress. startNum and refreshingTabs_
 * link the tab reports to StartTab, which decides between showing the menu and starting an endless
 * run. Both run starts prepare the profile, the HUD and the run first and announce the start last,
 * through FireStartCallback.
 */
#include "game/ui/ui.h"
#include "game/context/game_context.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/config/config_list.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(UI);

using engine::GameObject;

GameData& UI::Store() const { return GameContext::Of(*this).store(); }

void UI::PlayEffect(const std::string& name) const {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect(name);
}
void UI::PlayMusic(const std::string& name) const {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayBGAudio(name);
}
void UI::Analytics(int id, const std::string& text) const {
  if (DeviceBridge* t = GameContext::Of(*this).device()) t->UMStatisticsBtn(id, text);
}
// Without a device bridge the answer is false, and the run starts turn that into zero revives for
// the run.
bool UI::HaveVideo() const {
  DeviceBridge* t = GameContext::Of(*this).device();
  return t && t->VideoReady();
}
void UI::PutBallAtStart() const {
  if (GameObject* b = GameContext::Of(*this).run().Ball()) b->transform().SetLocalPosition({0, 0, 0});
}

// ---- set-up ------------------------------------------------------------------------

void UI::Reflect(engine::FieldVisitor& v) {
  v.Field("Bottom", Bottom);
  v.Field("DlgList", DlgList);
  v.Field("startNum", startNum);
  v.Field("maxScore", maxScore);
  v.Field("DiamondsNum", DiamondsNum);
  v.Field("DiamondsText", DiamondsText);
  v.Field("NotDiamonds", NotDiamonds);
  v.Field("LoginEveryDayDlg", LoginEveryDayDlg);
  v.Field("BottomToggleList", BottomToggleList);
  v.Field("BottomToggleList2", BottomToggleList2);
  v.Field("FirstHelp", FirstHelp);
  v.Field("ShowNewInfo", ShowNewInfo);
  v.Field("ExitGame", ExitGame);
  v.Field("BottomList", BottomList);
  v.Field("ChangeSkyImg", ChangeSkyImg);
  v.Field("SetUpBtn", SetUpBtn);
  v.Field("BackMainBtn", BackMainBtn);
  v.Field("LeveInfoDlg", LeveInfoDlg);
  v.Field("ShowLvAddDlg", ShowLvAddDlg);
  v.Field("ChangeLightBtn", ChangeLightBtn);
  v.Field("ChangeLightBtnToggle", ChangeLightBtnToggle);
  v.Field("lockBig", lockBig);
  v.Field("lockNormal", lockNormal);
  v.Field("noLockBig", noLockBig);
  v.Field("noLockNormal", noLockNormal);
  v.Field("GuideEndlessDlg", GuideEndlessDlg);
  v.Field("BottomList3", BottomList3);
  v.Field("allBackMainBtn", allBackMainBtn);
  v.Field("douYinTiShiObj", douYinTiShiObj);
  v.Field("ConformingBuyAmin", ConformingBuyAmin);
  v.Field("countDownAd", countDownAd);
  v.Field("showDouble", showDouble);
  v.Field("objFPS", objFPS);
  v.Field("commentDlg", commentDlg);
  v.Field("mainShowAd", mainShowAd);
  v.Field("StotDlg", StotDlg);
}

void UI::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.ui.Bind(this);
  ctx.uiController.Bind(this);
  engine::Time::targetFrameRate = 60;
}

void UI::OnDestroy() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.ui.Unbind(this);
  ctx.uiController.Unbind(this);
}

// ---- what the run and the profile ask of the controller -----------------------------

void UI::SetStartNum(int n) { startNum = n; }
void UI::ShowButton(std::string_view name) { ShowBtn(name); }
// Compares with activeSelf first, so a repeated call with the same value does not touch the
// object.
void UI::ShowFirstHelp(bool on) {
  if (engine::GameObject* help = FirstHelp.get(); help && help->activeSelf() != on) help->SetActive(on);
}
void UI::ShowFpsLabel(bool on) {
  if (objFPS) objFPS->SetActive(on);
}
void UI::BackKey() {
  const bool stopShown = StotDlg && StotDlg->activeInHierarchy();
  if (!stopShown && ExitGame) ExitGame->SetActive(true);
}
void UI::ShowDialog(DlgId id) { ShowDlg(id); }
// Touches the one dialog and nothing else: unlike ShowDialog it neither hides the others nor
// redraws the start tab.
void UI::SetDialogActive(DlgId id, bool on) {
  if (GameObject* d = Dlg(id)) d->SetActive(on);
}
bool UI::DialogActive(DlgId id) const { return DlgShown(id); }
int UI::DiamondsShown() const { return DiamondsNum; }
// Changes the number but not the label, which follows at the next RefreshDiamondsText or, during a
// run, at the next Update.
void UI::SetDiamondsShown(int n) { DiamondsNum = n; }
void UI::AddDiamondsShown(int n) { DiamondsNum += n; }
void UI::SetDiamondsText(const std::string& text) {
  if (engine::Text* t = DiamondsText.get()) t->text = text;
}

void UI::OnEnable() {
  mainShowAd = false;
  SetActive(ChangeLightBtn, false);
  PlayMusic("Main");
  // Loaded before the label is refreshed below, because the label is drawn from this copy and not
  // from the store.
  DiamondsNum = Store().Get(save_keys::DiamondsNum);
  startNum = 1;
  if (engine::Text* t = maxScore.get()) t->text = std::to_string(Store().Get(save_keys::maxScore)) + "超越";
  GameContext::Of(*this).run().SetDead(true);  // the ball stands still behind the menu
  ShowDlg(DlgId::MainDlg);
  SetActive(Bottom, true);
  SetActive(LoginEveryDayDlg, false);
  ShowBtn("SetUpBtn");
  RefreshDiamondsText();
}

void UI::Start() {
  if (GameObject* b = Bottom.get())
    if (auto* a = b->GetComponent<engine::Animation>()) a->Play("BottomAnim");
  if (UserData* p = GameContext::Of(*this).profile()) {
    p->SaveLv();
    p->ChangeLocalRankData(20, 0);
  }
  inspectBuyPlayer();
}

void UI::Update() {
  // Diamonds picked up during a run count up live on the menu's label.
  if (GameContext::Of(*this).run().BallExists() && !GameContext::Of(*this).run().Dead()) {
    // The run's diamonds are added to the text only. DiamondsNum stays as it was, so with 120
    // saved and 5 picked up each frame shows 125 instead of adding the 5 again.
    int run = GameContext::Of(*this).profile() ? GameContext::Of(*this).profile()->oneAddDiamonds() : 0;
    if (engine::Text* t = DiamondsText.get()) t->text = std::to_string(DiamondsNum + run);
  }
}

void UI::RefreshDiamondsText() {
  if (engine::Text* t = DiamondsText.get()) t->text = std::to_string(DiamondsNum);
}

// ---- dialogs -----------------------------------------------------------------------

GameObject* UI::Dlg(DlgId id) const {
  // The id is checked as a signed int before the cast to size_t, so a negative id gives null and
  // cannot wrap round to a huge index.
  int i = static_cast<int>(id);
  if (i < 0 || static_cast<size_t>(i) >= DlgList.size()) return nullptr;
  return DlgList[static_cast<size_t>(i)].get();
}

// Looks at the dialog's own flag: a dialog switched on under an inactive parent still counts as
// shown.
bool UI::DlgShown(DlgId id) const {
  GameObject* d = Dlg(id);
  return d && d->activeSelf();
}

// An id outside the list hides every dialog and shows none. The start tab is redrawn in either
// case.
void UI::ShowDlg(int dlgId) {
  // Hide first, then show: the dialog being left finishes before the next one starts.
  for (size_t i = 0; i < DlgList.size(); ++i)
    if (static_cast<int>(i) != dlgId) SetActive(DlgList[i], false);
  if (dlgId >= 0 && static_cast<size_t>(dlgId) < DlgList.size()) SetActive(DlgList[static_cast<size_t>(dlgId)], true);
  RefreshStarBtn();
}

void UI::ShowBtn(std::string_view name) {
  if (name == "SetUpBtn") {
    SetActive(SetUpBtn, true);
    SetActive(BackMainBtn, false);
  } else if (name == "BackMainBtn") {
    SetActive(SetUpBtn, false);
    SetActive(BackMainBtn, true);
  }
}

void UI::BottomRefresh(int id) {
  // Each change is reported to OnToggleClick, the tab turned off as well as the one on.
  // The start tab turned on here is not a press: it shows the menu with the ball reset and
  // leaves the press count alone, so after a back-to-menu the player's first press resets
  // and the second starts the run.
  refreshingTabs_ = true;
  for (auto& t : BottomToggleList)
    if (t) t->SetIsOn(false);
  // An id outside the list leaves the tabs turned off.
  if (id >= 0 && static_cast<size_t>(id) < BottomToggleList.size())
    if (engine::Toggle* t = BottomToggleList[static_cast<size_t>(id)].get()) t->SetIsOn(true);
  // The flag has to cover both the turning off and the turning on, since StartTab reads it during
  // those reports. If it stayed set, real presses would no longer count and the endless mode could
  // not be started from the tab.
  refreshingTabs_ = false;
  SetActive(Bottom, true);
  if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->ChangeColor();
}

// Draws one of three states. With fristControl "false" a lock is shown; with it passed but
// guideEndless "false" the four lock images are hidden and the guide appears; otherwise an
// unlocked image is shown. The profile is refreshed before either string is read, and a missing
// profile counts as locked.
void UI::RefreshStarBtn() {
  UserData* p = GameContext::Of(*this).profile();
  if (p) p->Refresh();
  SetActive(GuideEndlessDlg, false);
  std::string fristControl = p ? p->fristControl() : "false";
  std::string guideEndless = p ? p->guideEndless() : "false";
  // Chooses between the big and the normal image of a pair: with the mode locked and the start tab
  // on, lockBig is shown and lockNormal hidden. A short or empty tab list counts as off.
  bool startTabOn = BottomToggleList.size() > 2 && BottomToggleList[2] && BottomToggleList[2]->isOn;
  if (fristControl == "false") {
    SetActive(noLockBig, false);
    SetActive(noLockNormal, false);
    SetActive(lockBig, startTabOn);
    SetActive(lockNormal, !startTabOn);
  } else if (guideEndless == "false") {
    SetActive(lockBig, false);
    SetActive(lockNormal, false);
    SetActive(noLockBig, false);
    SetActive(noLockNormal, false);
    SetActive(GuideEndlessDlg, true);
  } else {
    SetActive(noLockBig, startTabOn);
    SetActive(noLockNormal, !startTabOn);
  }
}

void UI::CloseGuide() {
  UserData* p = GameContext::Of(*this).profile();
  // Nothing is written while fristControl is still "false", so using the menu before the unlock
  // does not use up the guide.
  if (p && p->guideEndless() == "false" && p->fristControl() == "true") Store().Set(save_keys::guideEndless, "true");
}

// ---- run starts --------------------------------------------------------------------

void UI::StarPlayGame() {
  if (DeviceBridge* t = GameContext::Of(*this).device()) t->ShowAdOrbo("Banner", 6);
  Analytics(79, "点击关卡模式的按钮");
  if (UserData* p = GameContext::Of(*this).profile()) {
    p->StartCheckpointRun();
    p->SetGameType("Checkpoint");
  }
  SetActive(ChangeLightBtn, false);
  if (UserData* p = GameContext::Of(*this).profile()) {
    p->SetReviveTime(HaveVideo() ? 1 : 0);
    p->SetPlaySoundMaxScore(false);
  }
  if (GameAudio* a = GameContext::Of(*this).audio()) a->RangeBg();
  ShowDlg(DlgId::RunIngDlg);
  SetActive(Bottom, false);
  GameContext::Of(*this).run().Revive();
  // Disarms the start tab, so that once the run is over the first counted press only brings up the
  // menu.
  startNum = 0;
  PutBallAtStart();
  // Comes last, so that handlers find the game type, the revive count, the HUD and the ball's
  // position already set.
  FireStartCallback();
}

void UI::StarPlayGameEndless() {
  if (DeviceBridge* t = GameContext::Of(*this).device()) t->ShowAdOrbo("Banner", 6);
  Analytics(80, "点击无尽模式的按钮");
  UserData* p = GameContext::Of(*this).profile();
  // The first endless run is written to the store and to the profile as well, so the profile's own
  // flag already stops a second report when the next run starts.
  if (p && !p->firstEndless()) {
    Analytics(78, "第一次玩无尽模式");
    Store().Set(save_keys::firstEndless, true);
    p->SetFirstEndless(true);
  }
  if (p) p->SetGameType("Endless");
  SetActive(ChangeLightBtn, false);
  if (p) p->SetPlaySoundMaxScore(false);
  if (p) p->SetReviveTime(HaveVideo() ? 1 : 0);  // each run, restarted or not, has its own revive
  if (GameAudio* a = GameContext::Of(*this).audio()) a->RangeBg();
  // Hidden first, so the HUD's set-up for being shown runs again even if it was shown.
  if (GameObject* hud = Dlg(DlgId::RunIngDlg)) hud->SetActive(false);
  ShowDlg(DlgId::RunIngDlg);
  SetActive(Bottom, false);
  GameContext::Of(*this).run().Revive();
  startNum = 0;
  // The ball is not placed here: when the run is started from the tab, StartTab puts it at the
  // start after this method returns.
  FireStartCallback();
}

void UI::FireStartCallback() {
  // The rival manager, the one handler the game has, listens to RunStarted.
  if (startCallback.empty() && !GameContext::Of(*this).run().RivalManagerExists()) engine::Debug::Log("startCallback null");
  // The call-back list runs before the RunStarted event, so its handlers finish before those of
  // the event begin.
  startCallback.Invoke();
  GameContext::Of(*this).events().Trigger(RunStarted{});
}

void UI::StartClik() {
  SetActive(allBackMainBtn, false);
  UserData* p = GameContext::Of(*this).profile();
  // The count is taken once and used twice, for the store and for the guide test below; without a
  // profile it is 1, which never closes the guide.
  const int runTime = p ? p->CountRun() : 1;
  Store().Set(save_keys::runTime, runTime);
  StarPlayGame();
  // Tested after the run has begun: a count of 2 leaves a pending guide open, a count of 3 marks
  // it done.
  if (runTime >= 3) CloseGuide();
}

// ---- buttons and tabs --------------------------------------------------------------

bool UI::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method == "onBtnLisenter") {
    onBtnLisenter(sender);
    return true;
  }
  if (method == "OnToggleClick" || method == "OnToggleChangeLight") {
    auto* t = sender.GetComponent<engine::Toggle>();
    // A sender without a Toggle is dropped, yet the event still counts as handled because its
    // method name is known.
    if (!t) return true;
    if (method == "OnToggleClick")
      OnToggleClick(*t);
    else
      OnToggleChangeLight(*t);
    return true;
  }
  if (method == "AllBackMainBtn") {
    AllBackMainBtn();
    return true;
  }
  if (method == "BtnSound") {
    BtnSound();
    return true;
  }
  if (method == "StartClik") {
    StartClik();
    return true;
  }
  return false;
}

void UI::onBtnLisenter(GameObject& btn) {
  // While the shop is open these buttons do nothing, not even refresh the diamond label.
  if (DlgShown(DlgId::ShopDlg)) return;
  RefreshDiamondsText();
  const std::string& name = btn.name;
  if (name == "StartBtn") {
    StartClik();  // the start button's one binding: one tap, one run
  } else if (name == "ChangeSkyBtn") {
    engine::Debug::Log("改变天空颜色按钮...");
    CloseGuide();
  } else if (name == "HelpBtn") {
    CloseGuide();
    SetActive(allBackMainBtn, true);
    // The button works as a switch for the sky-colour panel: it closes an open panel and otherwise
    // opens it.
    if (Active(ChangeLightBtn)) {
      SetActive(ChangeLightBtn, false);
      if (ChangeSkyImg.size() > 0) SetActive(ChangeSkyImg[0], false);
      if (ChangeSkyImg.size() > 1) SetActive(ChangeSkyImg[1], true);
    } else {
      for (auto& t : ChangeLightBtnToggle)
        if (t) t->SetIsOn(false);
      int sky = Store().Get(save_keys::NewSkyColor);
      if (sky >= 0 && static_cast<size_t>(sky) < ChangeLightBtnToggle.size())
        if (engine::Toggle* t = ChangeLightBtnToggle[static_cast<size_t>(sky)].get()) t->SetIsOn(true);
      SetActive(ChangeLightBtn, true);
    }
    if (!DlgShown(DlgId::MainDlg)) {
      // The result dialog has to be tested before ShowDlg, which hides it.
      startNum = DlgShown(DlgId::ResultDlg) ? 0 : 1;
      ShowDlg(DlgId::MainDlg);
      BottomRefresh(2);
      // Away from the main menu the panel ends up open whichever branch ran above, because that
      // press also leads back to the menu.
      SetActive(ChangeLightBtn, true);
    }
  } else if (name == "BackMainBtn") {
    CloseGuide();
    SetActive(allBackMainBtn, false);
    startNum = 0;
    ShowBtn("SetUpBtn");
    ShowDlg(DlgId::MainDlg);
    BottomRefresh(2);
  }
  // "RankingsBtn" and any other name: nothing.
}

// Turns off the image at the given index and turns on the rest; an id that matches no index turns
// them all on.
void UI::ShowBottomImage(int id) {
  for (size_t i = 0; i < BottomList3.size(); ++i)
    if (engine::Image* img = BottomList3[i].get()) img->enabled = static_cast<int>(i) != id;
}

// Runs for tabs turned off as well as on, so the steps before the name tests happen for both,
// while opening a page needs the tab to be on.
void UI::OnToggleClick(engine::Toggle& toggle) {
  SetActive(allBackMainBtn, false);
  ShowBottomImage(5);
  RefreshStarBtn();
  RefreshDiamondsText();
  bool on = toggle.isOn;
  // A tab change reports the tab turned off too: one press, one click.
  if (on) PlayEffect("Btn");
  const std::string& name = toggle.gameObject().name;

  if (name == "RoleSkinBtn" && on) {
    CloseGuide();
    if (GameContext::Of(*this).profile()) GameContext::Of(*this).profile()->SetFirstPag(true);
    SetActive(allBackMainBtn, false);
    SetActive(ChangeLightBtn, false);
    PlayMusic("Main");
    SetActive(Bottom, false);
    ShowDlg(DlgId::ShopDlg);
    ShowBtn("SetUpBtn");
  }
  // Also ends the report of the shop tab itself, whose branch has just shown the shop. While the
  // shop is up, reports of other tabs stop here and startNum keeps its value.
  if (DlgShown(DlgId::ShopDlg)) return;
  if (name == "SetUpBtn" && on) {
    CloseGuide();
    SetActive(allBackMainBtn, true);
    ShowBottomImage(0);
    SetActive(ChangeLightBtn, false);
    PlayMusic("Main");
    ShowDlg(DlgId::SetUpDlg);
    toggle.transform().SetLocalPosition({-290, -38, 0});
  }
  if (name == "StartBtn" && on) {
    StartTab();
    return;  // a refused endless start ends the whole report; the others do not concern it
  }
  // Any report that gets this far disarms the start tab, a tab turned off included. From 0,
  // StartTab has to count two presses to reach the 2 that starts a run.
  startNum = 0;
  if (name == "RankingsBtn" && on) {
    CloseGuide();
    Analytics(81, "点击排行榜按钮");
    SetActive(allBackMainBtn, true);
    ShowBottomImage(1);
    SetActive(ChangeLightBtn, false);
    PlayMusic("Main");
    ShowDlg(DlgId::RankingsDlg);
    ShowBtn("SetUpBtn");
  }
  if (name == "HelpBtn" && on) {
    CloseGuide();
    SetActive(allBackMainBtn, true);
    ShowBottomImage(2);
    ShowDlg(DlgId::HelpDlg);
  }
  if (name == "BackBtn" && on) {
    CloseGuide();
    SetActive(allBackMainBtn, false);
    SetActive(ChangeLightBtn, false);
    PlayMusic("Main");
    startNum = 0;
    ShowDlg(DlgId::MainDlg);
  }
}

// Either shows the menu or starts an endless run, depending on how many presses startNum holds.
void UI::StartTab() {
  SetActive(allBackMainBtn, false);
  UserData* p = GameContext::Of(*this).profile();
  if (p) p->SetReviveTime(HaveVideo() ? 1 : 0);
  if (!refreshingTabs_) startNum += 1;
  // After OnEnable startNum is 1, so one press makes it 2 and starts a run. From 0 the press makes
  // it 1 and shows the menu. Reports raised by BottomRefresh take the menu branch whatever the
  // count.
  if (startNum < 2 || refreshingTabs_) {
    // Not armed yet: back to the menu with the ball reset at the start.
    PlayMusic("Main");
    ShowDlg(DlgId::MainDlg);
    GameContext::Of(*this).run().ReviveBack();
  } else {
    if (!p || p->fristControl() == "false") {
      engine::Debug::LogError("没有过第一关，无法解锁无尽模式");
      // Leaves the ball where it is and startNum at 2 or more, so the next press tries the endless
      // start again unless something has reset the count.
      return;
    }
    Store().Set(save_keys::runTime, p->CountRun());
    StarPlayGameEndless();
    // The guide is closed from the second counted run here, one earlier than in StartClik. The
    // profile cannot be null at this point, as the test above returns in that case.
    if (p->runTime() >= 2) CloseGuide();
  }
  // Serves both branches; for an endless run it comes after the start has been announced.
  PutBallAtStart();
}

void UI::OnToggleChangeLight(engine::Toggle& toggle) {
  PlayEffect("Btn");
  const std::string& name = toggle.gameObject().name;
  int value = 1;  // a colour turned off, or a toggle of another name
  // The length test keeps the index at 8 valid and refuses longer names: "LightBtn6" has 9
  // characters and gives 6, while "LightBtn12" has 10 and gives 1.
  if (toggle.isOn && name.size() == 9 && name.compare(0, 8, "LightBtn") == 0 && name[8] >= '0' && name[8] <= '7')
    value = name[8] - '0';
  // Stored before Refresh and ChangeColor, so both run with the new choice already in the store.
  Store().Set(save_keys::NewSkyColor, value);
  if (UserData* p = GameContext::Of(*this).profile()) {
    p->Refresh();
    p->ChangeColor();
  }
}

// The dialog is switched before the tabs. With the shop still shown, OnToggleClick would return at
// its shop test and the start tab's report would not reach StartTab.
void UI::AllBackMainBtn() {
  ShowDlg(DlgId::MainDlg);
  BottomRefresh(2);
}

void UI::BtnSound() { PlayEffect("Btn"); }

void UI::ShowBottomToggleList2() {
  for (size_t i = 0; i < BottomToggleList2.size(); ++i) SetActive(BottomToggleList2[i], i != 5);
}

// Swaps the given button with the one in the middle. A button at (-290, -38, 0) sends the entry
// whose x is 0 to that place and then takes (0, -38, 0) itself.
void UI::MoveBtn(GameObject& centreObj) {
  engine::Vector3 centre = centreObj.transform().localPosition();
  // A button already in the middle stops here. Past this test its own x is not 0, so the loop
  // cannot take it for the middle one; for that reason it is moved only after the loop.
  if (centre.x == 0) return;
  for (auto& o : BottomList) {
    GameObject* g = o.get();
    if (!g) continue;
    engine::Debug::LogError(std::to_string(g->transform().localPosition().x));
    if (g->transform().localPosition().x == 0) {
      g->transform().SetLocalPosition(centre);
      engine::Debug::LogError(g->name);
    }
  }
  centreObj.transform().SetLocalPosition({0, -38, 0});
}

// ---- services ----------------------------------------------------------------------

engine::Routine UI::AnimListener(engine::Ref<engine::Animation> anim, std::string animName, std::function<void()> act) {
  // A clip on a hidden object never advances: waiting for it would never end.
  while (anim && anim->gameObject().activeInHierarchy() && anim->IsPlaying(animName)) co_await engine::NextFrame{};
  // Reached when the clip ends and also when its object is hidden or gone, so act runs in those
  // cases too.
  if (act) act();
}

// Picks one skin at random among those not owned, records it as owned and worn, and then shows it.
// When none is left, the popup says so and act is not called.
void UI::AddPlayer(std::function<void()> act) {
  GameData& g = Store();
  numList.clear();
  for (int i = 0; i <= 49; ++i)
    if (g.Get(save_keys::Player, i) != 1) numList.push_back(i);
  if (numList.empty()) {
    if (RewardPopup* popup = GameContext::Of(*this).rewardPopup()) popup->NotDiamonds("球体已经解锁完");
    return;
  }
  // The upper bound of Range is exclusive, so the list size is a valid limit: with 3, 8 and 20
  // left the index is 0, 1 or 2, and 1 gives skin 8.
  int id = numList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(numList.size())))];
  if (GameContext::Of(*this).config() && GameContext::Of(*this).config()->RoleConfig()) GameContext::Of(*this).config()->RoleConfig()->SetInfo(id);
  g.Set(save_keys::Player, id, 1);
  // The name and the material id below must describe the same skin: for skin 8 they become
  // "Player8" and 8.
  g.Set(save_keys::NowPlayer, "Player" + std::to_string(id));
  g.Set(save_keys::NowMaterialID, id);
  if (UserData* p = GameContext::Of(*this).profile()) p->Refresh();
  GameContext::Of(*this).FlushNow();  // a new skin is written before it is shown
  // The popup takes over act; without a popup act is called at once, so the caller's next step is
  // not lost.
  if (RewardPopup* popup = GameContext::Of(*this).rewardPopup())
    popup->ShowNewInfo(RewardKind::Skin, 0, std::move(act));
  else if (act)
    act();
}

// Shows the purchase hint when a skin from 1 to 47 is still missing and the saved diamonds reach
// 400: 399 is not enough, 400 is. The first missing skin settles it, since the diamond test is the
// same for each.
void UI::inspectBuyPlayer() {
  GameData& g = Store();
  bool wanted = false;
  for (int i = 1; i <= 47; ++i)
    if (g.Get(save_keys::Player, i) != 1) {
      wanted = g.Get(save_keys::DiamondsNum) >= 400;
      break;
    }
  // A value must also be stored under firstTime; without one the hint is hidden whatever the
  // diamonds.
  SetActive(ConformingBuyAmin, wanted && !g.Get(save_keys::firstTime).empty());
}
