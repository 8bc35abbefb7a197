// The game's only door to the native side: adverts, analytics events, vibration, the
// other-games page and two availability flags. The native side answers through the
// call-backs below, delivered by method name (OnMessage).
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"

class NativeSdk;

class ShowAdTool : public engine::Behaviour {
 public:

  std::string Version;                   // the app's version string, shown by the menu
  std::function<void()> VideoAdBack;     // the completion waiting for a watched video
  std::string haveVideo = "yes";
  std::string haveDouyin = "yes";
  bool oneMinute = false;
  int time0 = 0, time1 = 0;

  // Requests an advert of kind `Type` ("Banner", "Interstitial", "Video", ...) at
  // placement `AdIndex`; `act` is paid only when the native side reports "VideoClose".
  void ShowAdOrbo(const std::string& Type, int AdIndex, std::function<void()> act = nullptr);
  void CloseAdOrbo(const std::string& type);
  void UMStatisticsBtn(int id, const std::string& _name);
  void Vibrate();
  void MoreGame(int id, const std::string& rul);
  void Comment() {}

  // Call-backs from the native side.
  void ToOrbo(const std::string& str);
  void AndroidToOrbo(const std::string& str);
  void HaveVideo(const std::string& str);
  void showFPS(const std::string& str);
  void AndroidExitGame();

  // Replacements for tests, per bridge; unset, the bridge talks to the audio manager, the
  // profile's banner flag and the UI's frame-rate label and exit dialog.
  std::function<void(bool pause)> musicPause;
  std::function<void(bool show)> setShowBanner;
  std::function<void(bool show)> showFpsLabel;
  std::function<void()> backKey;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  std::string Native(const std::string& method, const std::vector<std::string>& args = {});
  NativeSdk* SDKControl = nullptr;
};
