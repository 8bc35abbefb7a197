// The game's only door to the native side: adverts, analytics events, vibration, the
// other-games page and two availability flags. The native side answers through the
// call-backs below, delivered by method name (OnMessage).
//
// Rewarded videos: one request stands at a time, named by the ticket ShowAdOrbo returns.
// "VideoClose" pays the standing request's completion once; "VideoError", a newer request,
// CancelVideo or the time-out end it unpaid. An answer with no request standing (a late
// close after an error, a close after the asker gave up) is logged and changes nothing.
// Without the native class, or when it never answers a video, "haveVideo" is "no".
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/context/services.h"

namespace engine {
class Text;
}
class NativeSdk;

class GameContext;

class ShowAdTool : public engine::Behaviour, public DeviceBridge {
 public:
  // The bridge of `ctx` as this component (scripts and tests that steer its flags), or null.
  static ShowAdTool* Of(GameContext& ctx);

  engine::Ref<engine::Text> Version;     // the label that shows the app's version string
  std::function<void()> VideoAdBack;     // the completion waiting for a watched video
  std::string haveVideo = "yes";
  std::string haveDouyin = "yes";
  bool oneMinute = false;
  int time0 = 0, time1 = 0;

  // Seconds (real time) a shown video may go unanswered before it counts as failed and
  // video is taken as unavailable.
  double videoTimeoutSeconds = 120;

  // Requests an advert of kind `Type` ("Banner", "Interstitial", "Video", ...) at
  // placement `AdIndex`; `act` is paid only when the native side reports "VideoClose"
  // while this request stands. For a video, returns the request's ticket (else 0).
  VideoTicket ShowAdOrbo(const std::string& Type, int AdIndex, std::function<void()> act = nullptr) override;
  // The asker no longer wants its video (its offer closed): the request ends unpaid and the
  // game runs again. Does nothing when `ticket` is not the standing request.
  void CancelVideo(VideoTicket ticket) override;
  VideoTicket standingVideo() const override { return videoTicket_; }
  bool VideoReady() const override { return haveVideo == "yes"; }
  bool DouyinReady() const override { return haveDouyin == "yes"; }
  static const char* AppVersion();
  void CloseAdOrbo(const std::string& type) override;
  void UMStatisticsBtn(int id, const std::string& _name) override;
  void Vibrate() override;
  void MoreGame(int id, const std::string& rul) override;
  void Comment() override {}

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
  // Ends the standing video request: music back, time scale 1; the completion is dropped.
  void EndVideo();
  // The desktop stand-in's script controls ("native StandIn ...").
  bool StandIn(std::string_view words);
  NativeSdk* SDKControl = nullptr;
  VideoTicket videoTicket_ = 0;
  VideoTicket lastTicket_ = 0;
  double videoShownAt_ = 0;  // real time the standing video was shown
};
