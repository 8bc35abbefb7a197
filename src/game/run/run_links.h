// Where the run meets parts of the game that live in other folders and may not be built
// yet: the UI controller and its dialogs, the run HUD, the ranking client and the pickup
// fly-in effects. Each link is empty until its owner fills it in
// when it starts; an empty link means "that part is not in the game", and the run does
// what the game does without it (nothing is shown, nothing vibrates). The upload has a
// stand-in that logs the request, so a new best score is visible in the log.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

// Dialog numbers of the UI controller's list (DlgId).
enum class DlgId : int {
  NoDlg = -1,
  MainDlg = 0,
  ResultDlg = 1,
  RunIngDlg = 2,
  ShopDlg = 3,
  SetUpDlg = 4,
  RankingsDlg = 5,
  HelpDlg = 6,
  InSituReviveDlg = 7,
  PigInfoDlg = 8,
};

struct RunLinks {
  // ---- UI controller (UI.Instance) ----
  // Present while the UI controller exists.
  static inline std::function<bool()> uiExists;
  static inline std::function<void(int)> uiSetStartNum;                // UI.startNum
  static inline std::function<void(const std::string&)> uiShowBtn;      // UI.ShowBtn
  static inline std::function<void(DlgId)> uiShowDlg;                  // UI.ShowDlg
  static inline std::function<void(DlgId, bool)> uiSetDlgActive;       // DlgList[id].SetActive
  static inline std::function<bool(DlgId)> uiDlgActive;                // DlgList[id].activeSelf
  static inline std::function<int()> uiDiamondsNum;                    // UI.DiamondsNum
  static inline std::function<void(const std::string&)> uiSetDiamondsText;

  // ---- run HUD (RunIngDlg) ----
  static inline std::function<bool()> runHudExists;
  static inline std::function<void()> runHudInitInfo;  // RunIngDlg.InitInfo

    // ---- ranking client (Net.Send) ----
  // The body is the JSON text of the request; the reply handler gets the response text.
  using Reply = std::function<void(const std::string&)>;
  static inline std::function<void(const std::string&, Reply)> netSend;

  // ---- pickup effects and pooled sounds ----
  static inline std::function<void()> imgAnimPlay;                       // ImgAnimPool.PlayAnim
  static inline std::function<void(engine::Vector3)> pigUpCreate;       // PigUpAnimPool.Create
  static inline std::function<void(const std::string&)> audioPoolCreate;  // AudioManagerPool.Create

  // ---- the run-start call-back list (UI.startCallback) ----
  // Subscribers are called, in order, after each run start's PlayerControl.Revive. The UI
  // controller takes the list over when it lands; until then the automation's run start
  // fires it.
  using StartCallback = std::function<void()>;
  static int SubscribeStart(StartCallback callback);
  static void UnsubscribeStart(int id);
  static void FireStart();

  // The stand-in: the upload logs its request when no ranking client is linked.
  static void Send(const std::string& body, Reply reply);
  // The device bridge's vibration (ShowAdTool.Vibrate), when the bridge is there.
  static void Vibrate();
  static bool UIExists() { return uiExists && uiExists(); }
  static bool RunHudExists() { return runHudExists && runHudExists(); }
  // Empties every link (tests).
  static void Reset();

 private:
  static inline std::vector<std::pair<int, StartCallback>> startCallbacks_;
  static inline int nextId_ = 1;
};
