#include "game/services/show_ad_tool.h"
#include "game/context/game_context.h"

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/audio/audio_manager.h"
#include "game/save/user_data.h"
#include "game/services/native_sdk.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ShowAdTool);

namespace {
const char* kSdkClass = "com.quill.sdk.controls.SDKControl";
const char* kVersion = "1.0.0";

void PauseMusic(ShowAdTool& tool, bool pause) {
  if (tool.musicPause) return tool.musicPause(pause);
  if (AudioManager* a = GameContext::Of(tool).audio()) pause ? a->BGAudioPause() : a->BGAudioUnPause();
}
}  // namespace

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
    engine::Ref<ShowAdTool> self(this);
    desktop->sendMessage = [self](const std::string& method, const std::string& text) {
      if (self) self->gameObject().SendMessage(method, text);
    };
  }
}

void ShowAdTool::OnDestroy() {
  GameContext::Of(*this).device.Unbind(this);
  if (auto* desktop = dynamic_cast<DesktopSdk*>(SDKControl)) desktop->sendMessage = nullptr;
}

void ShowAdTool::Start() {
  engine::Debug::Log("showFB..." + Native("isLogin"));
  Version = kVersion;
  if (SDKControl) {
    haveDouyin = Native("haveDouyin");
    haveVideo = Native("haveVideo");
  }
}

void ShowAdTool::Update() {
  if (SDKControl) SDKControl->Tick();
  if (oneMinute) {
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

void ShowAdTool::ShowAdOrbo(const std::string& Type, int AdIndex, std::function<void()> act) {
  if (Type == "Video" || Type == "FullscreenVideo") PauseMusic(*this, true);
  if (act) {
    engine::Debug::Log("添加方法...");
    VideoAdBack = std::move(act);
  }
  Native("showAd", {Type, std::to_string(AdIndex)});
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
  if (str == "VideoClose") {
    engine::Time::timeScale = 1;
    if (VideoAdBack) {
      PauseMusic(*this, false);
      engine::Debug::Log("返回来不为空...");
      // Cleared before it runs, so a reward is paid at most once even if it asks again.
      auto act = std::move(VideoAdBack);
      VideoAdBack = nullptr;
      act();
    }
  } else if (str == "VideoError") {
    PauseMusic(*this, false);
    engine::Time::timeScale = 1;
  }
}

void ShowAdTool::AndroidToOrbo(const std::string& str) {
  if (setShowBanner) return setShowBanner(str == "showBanner");
  if (UserData* u = GameContext::Of(*this).profile()) u->showBanner = str == "showBanner";
}

void ShowAdTool::HaveVideo(const std::string&) {
  if (SDKControl) haveVideo = Native("haveVideo");
}

void ShowAdTool::showFPS(const std::string& str) {
  if (showFpsLabel)
    showFpsLabel(str == "1");
  else if (UI* ui = GameContext::Of(*this).ui(); ui && ui->objFPS)
    ui->objFPS->SetActive(str == "1");
  engine::Debug::Log("----showFPS---" + str);
}

void ShowAdTool::AndroidExitGame() {
  engine::Debug::Log("安卓返回键..");
  if (backKey) return backKey();
  UI* ui = GameContext::Of(*this).ui();
  if (!ui) return;
  bool stopShown = ui->StotDlg && ui->StotDlg->activeInHierarchy();
  if (!stopShown && ui->ExitGame) ui->ExitGame->SetActive(true);
}

bool ShowAdTool::OnMessage(std::string_view method, std::string_view argument) {
  std::string arg(argument);
  if (method == "ToOrbo") return ToOrbo(arg), true;
  if (method == "AndroidToOrbo") return AndroidToOrbo(arg), true;
  if (method == "HaveVideo") return HaveVideo(arg), true;
  if (method == "showFPS") return showFPS(arg), true;
  if (method == "AndroidExitGame") return AndroidExitGame(), true;
  return false;
}
