#include "game/services/native_sdk.h"

#include "engine/input.h"
#include "engine/time.h"

namespace {
NativeSdk* g_sdk = nullptr;
DesktopSdk& DefaultSdk() {
  static DesktopSdk sdk;
  return sdk;
}
bool g_absent = false;
constexpr size_t kMaxCalls = 300;
}  // namespace

NativeSdk* NativeSdk::Find(const std::string& className) {
  if (className != "com.quill.sdk.controls.SDKControl") return nullptr;
  if (g_absent) return nullptr;
  return g_sdk ? g_sdk : &DefaultSdk();
}

void NativeSdk::Install(NativeSdk* sdk) {
  g_sdk = sdk;
  g_absent = false;
}

void NativeSdk::Remove() { g_absent = true; }

bool NativeSdk::IsStandIn(const NativeSdk* sdk) { return sdk == &DefaultSdk(); }

void DesktopSdk::ResetControls() {
  haveVideo = "yes";
  videoAnswer = "VideoClose";
  videoAnswerEarly = false;
  videoAnswerFrames = 90;
  pendingVideoAt_ = -1;
}

std::string DesktopSdk::Call(const std::string& method, const std::vector<std::string>& args) {
  // The record has room for all it keeps from the first call on: a call in play (the
  // vibration) then records without allocating.
  if (calls.capacity() < kMaxCalls) calls.reserve(kMaxCalls);
  if (calls.size() >= kMaxCalls) calls.erase(calls.begin());
  calls.push_back({engine::Time::frameCount, method, args});
  if (method == "haveVideo") return haveVideo;
  if (method == "haveDouyin") return haveDouyin;
  if (method == "isLogin") return "no";
  if (method == "showAd" && !args.empty() && args[0] == "Video" && (videoAnswerFrames > 0 || videoAnswerEarly))
    pendingVideoAt_ = engine::Time::frameCount + (videoAnswerEarly ? 1 : videoAnswerFrames);
  return "";
}

void DesktopSdk::Tick() {
  if (pendingVideoAt_ >= 0 && engine::Time::frameCount >= pendingVideoAt_) {
    pendingVideoAt_ = -1;
    if (sendMessage && !videoAnswer.empty()) sendMessage("ToOrbo", videoAnswer);
  }
  // On a phone the system's back key reaches the game as a call-back from the native side.
  if (sendMessage && (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetKeyDown(engine::KeyCode::Back)))
    sendMessage("AndroidExitGame", "");
}
