// UI: the one controller of the game scene's interface.
//
// It owns the list of dialog roots (index = DlgId) and shows one at a time, runs the
// bottom tab bar of the main menu, starts a run in either mode, keeps the menu's diamond
// and best-score labels, decides how the start tab looks (endless mode locked, unlocked,
// or its guide pending), applies the sky-colour choice, and lends the other screens a few
// services: a routine that waits for a clip to end, the gift of a random new skin and the
// run-start call-back list.
//
// Buttons reach it through bindings naming "onBtnLisenter", the tabs through
// "OnToggleClick", the eight sky colours through "OnToggleChangeLight"; "AllBackMainBtn"
// and "BtnSound" can be bound to any control.
//
// The start tab counts presses in `startNum`: it is 1 after the controller is enabled, so
// the first press starts the endless mode; after a back-to-menu it is 0, so the first
// press only resets the ball behind the menu and the second one starts the run. The tab
// turned on by BottomRefresh is not counted as a press.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/context/services.h"

class GameData;

// Handlers added and removed by other components; invoked in the order added.
class CallbackList {
 public:
  int Add(std::function<void()> f) {
    int id = nextId_++;
    items_.emplace_back(id, std::move(f));
    return id;
  }
  void Remove(int id) { std::erase_if(items_, [id](const auto& e) { return e.first == id; }); }
  bool empty() const { return items_.empty(); }
  void Invoke() {
    auto copy = items_;  // a handler may add or remove handlers
    for (auto& [id, f] : copy)
      if (f) f();
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> items_;
  int nextId_ = 1;
};

class UI : public engine::Behaviour, public engine::UIEventReceiver, public UiController {
 public:

  engine::Ref<engine::GameObject> Bottom;  // carries the clip "BottomAnim"
  std::vector<engine::Ref<engine::GameObject>> DlgList;  // 9 dialog roots, by DlgId
  int startNum = 0;
  engine::Ref<engine::Text> maxScore;
  int DiamondsNum = 0;
  engine::Ref<engine::Text> DiamondsText;
  engine::Ref<engine::GameObject> NotDiamonds;
  engine::Ref<engine::GameObject> LoginEveryDayDlg;
  std::vector<engine::Ref<engine::Toggle>> BottomToggleList;  // index 2 is the start tab
  std::vector<engine::Ref<engine::GameObject>> BottomToggleList2;
  engine::Ref<engine::GameObject> FirstHelp;
  engine::Ref<engine::GameObject> ShowNewInfo;
  engine::Ref<engine::GameObject> ExitGame;
  std::vector<engine::Ref<engine::GameObject>> BottomList;
  std::vector<engine::Ref<engine::GameObject>> ChangeSkyImg;  // 2
  engine::Ref<engine::GameObject> SetUpBtn;
  engine::Ref<engine::GameObject> BackMainBtn;
  engine::Ref<engine::GameObject> LeveInfoDlg;
  engine::Ref<engine::GameObject> ShowLvAddDlg;
  engine::Ref<engine::GameObject> ChangeLightBtn;
  std::vector<engine::Ref<engine::Toggle>> ChangeLightBtnToggle;  // "LightBtn0".."LightBtn7"
  CallbackList startCallback;
  engine::Ref<engine::GameObject> lockBig, lockNormal;
  engine::Ref<engine::GameObject> noLockBig, noLockNormal;
  engine::Ref<engine::GameObject> GuideEndlessDlg;
  std::vector<engine::Ref<engine::Image>> BottomList3;
  engine::Ref<engine::GameObject> allBackMainBtn;
  engine::Ref<engine::GameObject> douYinTiShiObj;
  engine::Ref<engine::GameObject> ConformingBuyAmin;
  engine::Ref<engine::GameObject> countDownAd;
  engine::Ref<engine::GameObject> showDouble;
  engine::Ref<engine::GameObject> objFPS;
  engine::Ref<engine::GameObject> commentDlg;
  bool mainShowAd = false;
  engine::Ref<engine::GameObject> StotDlg;
  std::vector<int> numList;

  void ShowDlg(int dlgId);
  void ShowDlg(DlgId dlgId) { ShowDlg(static_cast<int>(dlgId)); }
  void ShowBtn(std::string_view name);
  void BottomRefresh(int id);
  void RefreshStarBtn();
  void StarPlayGame();
  void StarPlayGameEndless();
  void StartClik();
  void onBtnLisenter(engine::GameObject& btn);
  void OnToggleClick(engine::Toggle& toggle);
  void OnToggleChangeLight(engine::Toggle& toggle);
  void AllBackMainBtn();
  void BtnSound();
  void ShowBottomToggleList2();
  void ShowBottomImage(int id);
  void MoveBtn(engine::GameObject& centreObj);
  // A routine for the caller to start on its own component: waits while `anim` plays
  // `animName`, then calls `act` (when set). The first test happens at once.
  static engine::Routine AnimListener(engine::Ref<engine::Animation> anim, std::string animName,
                                      std::function<void()> act);
  void AddPlayer(std::function<void()> act);
  void inspectBuyPlayer();

  // The dialog root at `id`, or null.
  engine::GameObject* Dlg(DlgId id) const;
  bool DlgShown(DlgId id) const;

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // UiController
  void SetStartNum(int n) override;
  void ShowButton(std::string_view name) override;
  void ShowDialog(DlgId id) override;
  void SetDialogActive(DlgId id, bool on) override;
  bool DialogActive(DlgId id) const override;
  int DiamondsShown() const override;
  void SetDiamondsShown(int n) override;
  void AddDiamondsShown(int n) override;
  void SetDiamondsText(const std::string& text) override;
  void ShowFirstHelp(bool on) override;
  void ShowFpsLabel(bool on) override;
  void BackKey() override;

 private:
  GameData& Store() const;
  void PlayEffect(const std::string& name) const;
  void PlayMusic(const std::string& name) const;
  void Analytics(int id, const std::string& text) const;
  bool HaveVideo() const;
  void PutBallAtStart() const;
  void CloseGuide();  // the endless-guide rule: a pending guide is marked done
  void FireStartCallback();
  void StartTab();
  void RefreshDiamondsText();
  bool refreshingTabs_ = false;  // BottomRefresh is turning the tabs, not the player
  void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->SetActive(on);
  }
  static bool Active(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* g = o.get();
    return g && g->activeSelf();
  }
};
