// Stand-ins for the services a test's scene lacks: each records or forwards what it is
// asked through a handler the test sets (an unset handler does nothing). Bind one to the
// scene's context (`ctx.uiController.Bind(&fake)`); it leaves with the context.
#pragma once
#include <functional>
#include <string>

#include "game/context/services.h"

// What the code under test reads comes from plain fields that the setters do not touch. After
// SetDiamondsShown(5), DiamondsShown() still gives 0 unless the test or its handler writes
// `diamonds`.
struct FakeUi : UiController {
  std::function<void(int)> setStartNum, setDiamonds, addDiamonds;
  std::function<void(std::string_view)> showButton;
  std::function<void(DlgId)> showDialog;
  std::function<void(DlgId, bool)> setDialogActive;
  std::function<void(const std::string&)> setDiamondsText;
  std::function<void(bool)> showFirstHelp;
  int diamonds = 0;
  bool dialogActive = false;

  void SetStartNum(int n) override { if (setStartNum) setStartNum(n); }
  void ShowButton(std::string_view name) override { if (showButton) showButton(name); }
  void ShowDialog(DlgId id) override { if (showDialog) showDialog(id); }
  void SetDialogActive(DlgId id, bool on) override { if (setDialogActive) setDialogActive(id, on); }
  // The id is ignored: one flag answers for every dialog, and SetDialogActive does not change it.
  bool DialogActive(DlgId) const override { return dialogActive; }
  int DiamondsShown() const override { return diamonds; }
  void SetDiamondsShown(int n) override { if (setDiamonds) setDiamonds(n); }
  void AddDiamondsShown(int n) override { if (addDiamonds) addDiamonds(n); }
  void SetDiamondsText(const std::string& t) override { if (setDiamondsText) setDiamondsText(t); }
  void ShowFirstHelp(bool on) override { if (showFirstHelp) showFirstHelp(on); }
};

struct FakeSky : SkyTheme {
  std::function<void()> track;
  std::function<void(int)> setTheme;
  std::function<void(engine::Color, int)> applyTextColour;
  void ColourTrack() override { if (track) track(); }
  void SetTheme(int theme) override { if (setTheme) setTheme(theme); }
  void ApplyTextColour(engine::Color c, int t) override { if (applyTextColour) applyTextColour(c, t); }
};

struct FakePopup : RewardPopup {
  std::function<void()> show;  // any ShowNewInfo
  std::function<void(RewardKind, int)> showReward;
  std::function<void(const std::string&)> notice;
  std::function<void(int)> showDouble;
  int playerId = 0;
  bool offered = false;
  // Reports the kind and amount first, then the showing, and last runs `act` inside the call, as
  // if the popup had been accepted at once. Code under test therefore sees its callback finished
  // before ShowNewInfo returns, and a test can check the result without stepping frames.
  void ShowNewInfo(RewardKind kind, int num, std::function<void()> act) override {
    if (showReward) showReward(kind, num);
    if (show) show();
    if (act) act();
  }
  // The callback is dropped and never runs, so a test cannot wait for an effect that hangs on it.
  void AddAct2(std::function<void()>) override {}
  bool OfferSkin() override { return offered; }
  int PlayerID() override { return playerId; }
  // Like ShowNewInfo, this runs `act` before returning, after the handler has seen the amount.
  void ShowDouble(int num, std::function<void()> act) override {
    if (showDouble) showDouble(num);
    if (act) act();
  }
  void NotDiamonds(const std::string& text) override { if (notice) notice(text); }
};

struct FakeRanking : RankingClient {
  std::function<void()> login;
  std::function<void(int)> uploadBest;
  std::function<void(int, WorldReply)> worldRankings;
  void Login() override { if (login) login(); }
  void UploadBest(int score) override { if (uploadBest) uploadBest(score); }
  // The reply is moved on to the handler, which decides when to call it and with what. With no
  // handler set it is dropped, and the caller gets no answer at all.
  void WorldRankings(int rowsHeld, WorldReply reply) override {
    if (worldRankings) worldRankings(rowsHeld, std::move(reply));
  }
};

struct FakePickupEffects : PickupEffects {
  std::function<void()> coin;
  std::function<void(engine::Vector3)> pigUp;
  std::function<void(const std::string&)> sound;
  void PlayCoin() override { if (coin) coin(); }
  void PigUp(engine::Vector3 at) override { if (pigUp) pigUp(at); }
  void PlayPooledSound(const std::string& clip) override { if (sound) sound(clip); }
};

struct FakeRunHud : RunHud {
  std::function<void()> initInfo;
  void InitInfo() override { if (initInfo) initInfo(); }
};
