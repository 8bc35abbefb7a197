/*
 * Carries adverts, statistics, vibration and availability questions to the native class, and turns
 * the messages it sends back into game actions. Awake finds that class and, for a DesktopSdk,
 * hooks its messages to this object; Start asks for the flags, and Update ticks the class and
 * watches the video time-out. A video request is a ticket with a completion: ShowAdOrbo sets them,
 * ToOrbo pays, and EndVideo clears them unless a newer request has replaced them first. Without
 * the native class, calls return empty text and videos fail at once.
 */
#include "game/services/show_ad_tool.h"
#include "game/context/game_context.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/save/user_data.h"
#include "game/services/native_sdk.h"

ROLLRUN_COMPONENT(ShowAdTool);

// Null both when no bridge is bound and when the bound one is of another class.
ShowAdTool* ShowAdTool::Of(GameContext& ctx) { return dynamic_cast<ShowAdTool*>(ctx.device()); }

namespace {
const char* kSdkClass = "com.quill.sdk.controls.SDKControl";
#ifndef ROLLRUN_VERSION
#define ROLLRUN_VERSION "0.0"
#endif

// An installed musicPause takes the place of the audio manager; with neither present nothing
// happens.
void PauseMusic(ShowAdTool& tool, bool pause) {
  if (tool.musicPause) return tool.musicPause(pause);
  if (GameAudio* a = GameContext::Of(tool).audio()) pause ? a->BGAudioPause() : a->BGAudioUnPause();
}
}  // namespace

const char* ShowAdTool::AppVersion() { return ROLLRUN_VERSION; }

void ShowAdTool::Reflect(engine::FieldVisitor& v) {
  v.Field("Version", Version);
  v.Field("haveVideo", haveVideo);
  v.Field("haveDouyin", haveDouyin);
}

void ShowAdTool::Awake() {
  GameContext::Of(*this).device.Bind(this);
  SDKControl = NativeSdk::Find(kSdkClass);
  if (!SDKControl) {
    std::string message = std::string("native class ") + kSdkClass + " not found";
    engine::Debug::Log(message);
    engine::Debug::LogError(message);
  }
  if (auto* desktop = dynamic_cast<DesktopSdk*>(SDKControl)) {
    if (NativeSdk::IsStandIn(desktop)) desktop->ResetControls();
    engine::Ref<ShowAdTool> self(this);
    desktop->sendMessage = [self](const std::string& method, const std::string& text) {
      if (self) self->gameObject().SendMessage(method, text);
    };
  }
}

void ShowAdTool::OnDestroy() {
  GameContext::Of(*this).device.Unbind(this);
  // The call-back belongs to the SDK object, which can outlive this component, so it is taken off
  // here.
  if (auto* desktop = dynamic_cast<DesktopSdk*>(SDKControl)) desktop->sendMessage = nullptr;
}

void ShowAdTool::Start() {
  engine::Debug::Log("showFB..." + Native("isLogin"));
  if (engine::Text* label = Version.get()) label->text = AppVersion();
  if (SDKControl) {
    haveDouyin = Native("haveDouyin");
    haveVideo = Native("haveVideo");
  } else {
    // Nothing can show a video: the offers that need one are not made.
    haveVideo = "no";
    haveDouyin = "no";
  }
}

void ShowAdTool::Update() {
  // Ticked before the time-out check, so an answer due in this frame still ends the request as
  // answered.
  if (SDKControl) SDKControl->Tick();
  if (videoTicket_ != 0 && engine::Time::realtimeSinceStartup - videoShownAt_ > videoTimeoutSeconds) {
    engine::Debug::LogWarning("the native side did not answer the video in " +
                              std::to_string(static_cast<int>(videoTimeoutSeconds)) +
                              " s; it counts as failed and no more videos are offered");
    // Stays "no" until a HaveVideo message asks the native side again.
    haveVideo = "no";
    EndVideo();
  }
  if (oneMinute) {
    // time0 counts Update calls: the 60th sets it back to 0 and adds one to time1.
    if (++time0 >= 60) {
      time0 = 0;
      ++time1;
    }
  }
}

std::string ShowAdTool::Native(const std::string& method, const std::vector<std::string>& args) {
  if (!SDKControl) return "";
  return SDKControl->Call(method, args);
}

ShowAdTool::VideoTicket ShowAdTool::ShowAdOrbo(const std::string& Type, int AdIndex, std::function<void()> act) {
  const bool video = Type == "Video" || Type == "FullscreenVideo";
  VideoTicket ticket = 0;
  if (video) {
    PauseMusic(*this, true);
    // A newer request replaces the standing one, whose completion is never paid.
    ticket = videoTicket_ = ++lastTicket_;
    videoShownAt_ = engine::Time::realtimeSinceStartup;
    // Cleared so that a video asked for without a completion cannot pay the one left by the
    // request before it.
    VideoAdBack = nullptr;
  }
  if (act) {
    engine::Debug::Log("添加方法...");
    VideoAdBack = std::move(act);
  }
  // The ticket and completion are in place before this call, so an answer given during it would
  // find its request standing.
  Native("showAd", {Type, std::to_string(AdIndex)});
  // Without the native class no answer can come: the request fails at once.
  if (video && !SDKControl && videoTicket_ == ticket) {
    engine::Debug::LogWarning("no native class: the video cannot be shown");
    EndVideo();
  }
  return ticket;
}

void ShowAdTool::CancelVideo(VideoTicket ticket) {
  // Tickets count up and are not reused: once request 2 has replaced request 1, cancelling 1
  // leaves 2 alone.
  if (ticket == 0 || ticket != videoTicket_) return;
  engine::Debug::Log("the video's request was withdrawn; its answer will be ignored");
  EndVideo();
}

// Clearing the ticket is what makes a late answer count as unasked for. The time scale becomes 1
// whatever it was before.
void ShowAdTool::EndVideo() {
  videoTicket_ = 0;
  VideoAdBack = nullptr;
  PauseMusic(*this, false);
  engine::Time::timeScale = 1;
}

void ShowAdTool::CloseAdOrbo(const std::string& type) { Native("hideAd", {type}); }

void ShowAdTool::UMStatisticsBtn(int id, const std::string& _name) {
  Native("umStatisticsGrunp", {std::to_string(id), _name});
}

void ShowAdTool::Vibrate() {
  if (!SDKControl) return;
  engine::Debug::Log("调用震动....");
  Native("vibrations");
}

void ShowAdTool::MoreGame(int, const std::string&) { Native("moreGame"); }

void ShowAdTool::ToOrbo(const std::string& str) {
  engine::Debug::Log("IOS返回来的各种结果.." + str);
  // Other results are logged and leave a standing request as it is.
  if (str != "VideoClose" && str != "VideoError") return;
  if (videoTicket_ == 0) {
    // Nothing asked for it, or its asker gave up: it must not pay, revive or unpause.
    engine::Debug::LogWarning("\"" + str + "\" with no video request standing: ignored");
    return;
  }
  // Taken before it runs, so a reward is paid at most once even if it asks again.
  auto act = std::move(VideoAdBack);
  EndVideo();
  if (str == "VideoClose" && act) {
    engine::Debug::Log("返回来不为空...");
    // Runs after EndVideo, so a completion that asks for another video keeps its new ticket and
    // its paused music.
    act();
  }
}

void ShowAdTool::AndroidToOrbo(const std::string& str) {
  // Text other than "showBanner" hides the banner.
  if (setShowBanner) return setShowBanner(str == "showBanner");
  if (UserData* u = GameContext::Of(*this).profile()) u->SetShowBanner(str == "showBanner");
}

void ShowAdTool::HaveVideo(const std::string&) {
  // The message's text is ignored: it only prompts a fresh question, and without the native class
  // the flag stays as it is.
  if (SDKControl) haveVideo = Native("haveVideo");
}

void ShowAdTool::showFPS(const std::string& str) {
  if (showFpsLabel)
    showFpsLabel(str == "1");
  else if (UiController* ui = GameContext::Of(*this).uiController())
    ui->ShowFpsLabel(str == "1");
  engine::Debug::Log("----showFPS---" + str);
}

void ShowAdTool::AndroidExitGame() {
  engine::Debug::Log("安卓返回键..");
  if (backKey) return backKey();
  if (UiController* ui = GameContext::Of(*this).uiController()) ui->BackKey();
}

// The result says whether the name was handled; StandIn reports instead whether its command was
// understood.
bool ShowAdTool::OnMessage(std::string_view method, std::string_view argument) {
  std::string arg(argument);
  if (method == "ToOrbo") return ToOrbo(arg), true;
  if (method == "AndroidToOrbo") return AndroidToOrbo(arg), true;
  if (method == "HaveVideo") return HaveVideo(arg), true;
  if (method == "showFPS") return showFPS(arg), true;
  if (method == "AndroidExitGame") return AndroidExitGame(), true;
  if (method == "StandIn") return StandIn(argument);
  return false;
}

// native StandIn video yes|no        whether a rewarded video is available
// native StandIn answer watched|closed|error|none
//                                    what a shown video ends with: "VideoClose", or
//                                    "VideoError" after the frames (closed early) or on the
//                                    next frame (failed), or no answer at all
// native StandIn frames N            frames from showing a video to its answer
// native StandIn sdk absent          as on a device without the native class
bool ShowAdTool::StandIn(std::string_view words) {
  auto fail = [&](const std::string& why) {
    engine::Debug::LogError("native StandIn " + std::string(words) + ": " + why);
    return false;
  };
  // Splits at the first space: "frames 30" gives "frames" and "30", and a lone word gets an empty
  // value.
  const size_t space = words.find(' ');
  const std::string what(words.substr(0, space));
  const std::string value(space == std::string_view::npos ? "" : words.substr(space + 1));
  if (what == "sdk" && value == "absent") {
    if (auto* desktop = dynamic_cast<DesktopSdk*>(SDKControl)) desktop->sendMessage = nullptr;
    SDKControl = nullptr;
    haveVideo = haveDouyin = "no";
    if (videoTicket_ != 0) EndVideo();
    return true;
  }
  auto* sdk = dynamic_cast<DesktopSdk*>(SDKControl);
  if (!sdk) return fail("the desktop stand-in is not in use");
  if (what == "video" && (value == "yes" || value == "no")) {
    sdk->haveVideo = value;
    HaveVideo("");  // as the native side tells the bridge to ask again
    return true;
  }
  if (what == "answer") {
    if (value == "watched") {
      sdk->videoAnswer = "VideoClose";
      sdk->videoAnswerEarly = false;
    } else if (value == "closed" || value == "error") {
      sdk->videoAnswer = "VideoError";
      sdk->videoAnswerEarly = value == "error";
    } else if (value == "none") {
      // Tick sends nothing for an empty answer, so the video stands until it is cancelled,
      // replaced or timed out.
      sdk->videoAnswer.clear();
    } else {
      return fail("the answer is watched, closed, error or none");
    }
    return true;
  }
  if (what == "frames") {
    int n = -1;
    try {
      n = std::stoi(value);
    } catch (...) {
    }
    // stoi accepts "12abc" and "007"; comparing the printed number with the input rejects both.
    // When stoi throws, n is still -1 and fails the range test.
    if (n < 0 || n > 100000 || std::to_string(n) != value) return fail("frames needs a whole number from 0 to 100000");
    // Applies from the next video shown; one already pending keeps the frame worked out for it.
    sdk->videoAnswerFrames = n;
    return true;
  }
  return fail("video yes|no, answer watched|closed|error|none, frames N or sdk absent");
}
