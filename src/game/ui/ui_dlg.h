// The skeleton of the game's screens: `UIDlg`, the base of every dialog; `UIWindow`, a
// full-screen window with an optional backdrop; and `UIMount`, the registry of both,
// which also rolls the profile's daily and weekly counters over once per start of the
// game scene.
//
// Dialogs are switched by the UI controller (UI::ShowDlg, activating the dialog's root);
// OnShow/OnHide and the registry's mount operations are the animated way, kept for
// screens that want it. A dialog's animator plays its "Show" and "Hide" states; their
// clips end with the events "ShowAnimComplete" and "HideAnimComplete".
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "game/context/services.h"

enum class WindowId : int { MainWindow = 0, GameWindow = 1, ResultWindow = 2, SelectWindow = 3, RewardWindow = 4 };

class UIDlg : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  DlgId id = DlgId::NoDlg;
  engine::Ref<engine::Animator> anim;  // may be empty
  bool showComplete = false;
  std::function<void()> onClose;       // may be empty

  virtual void OnShow(const std::string& param = {});
  virtual void OnHide();
  virtual void ShowAnimComplete();
  virtual void HideAnimComplete();

  void Reflect(engine::FieldVisitor& v) override;
  // The animation events of the show and hide clips.
  bool OnMessage(std::string_view method, std::string_view argument) override;
  // Dialogs with buttons dispatch them here by the method their bindings name.
  bool OnUIEvent(std::string_view, engine::GameObject&) override { return false; }
};

class UIWindow : public engine::Behaviour {
 public:
  WindowId id = WindowId::MainWindow;
  engine::Ref<engine::GameObject> backWinow;  // may be empty

  virtual void OnShow(const std::string& param = {});
  virtual void OnHide();
  void Reflect(engine::FieldVisitor& v) override;
};

class UIMount : public engine::Behaviour {
 public:
  std::vector<engine::Ref<UIWindow>> windows;
  std::vector<engine::Ref<UIDlg>> dlgs;
  int NextDay = 0;
  std::vector<int> numList;
  engine::Ref<UIWindow> curWindow;

  void MountWindow(WindowId id, const std::string& param = {});
  void MountDlg(DlgId id, const std::string& param = {});
  // The day and week rollover; runs once when the component starts.
  void TimeInFo();
  // Draws the daily skin offered by the log-in reward.
  void EveryDayNumPlayer();
  void VisitData() {}

  // Today's stamp as the rollover writes it: year, month and day in decimal, no separators
  // and no leading zeros.
  static std::string DayStamp(const engine::DateTime& d);

  void Start() override { TimeInFo(); }
  void Reflect(engine::FieldVisitor& v) override;
};
