// The native side of the app, reached by static method name. On Android this is the
// app's SDK class; on the desktop and headless builds a stand-in records every call,
// answers the availability questions and, like a player who watches to the end, reports
// a rewarded video as watched a moment after it was shown (90 frames). It also plays the
// native side's part for the back key: Escape or Back reaches the bridge as
// "AndroidExitGame". Scripts steer it through the bridge ("native StandIn ...").
#pragma once
#include <functional>
#include <string>
#include <vector>

class NativeSdk {
 public:
  static constexpr const char* kControlClass = "com.quill.sdk.controls.SDKControl";
  virtual ~NativeSdk() = default;
  // Calls a static method; returns its text result ("" for none).
  virtual std::string Call(const std::string& method, const std::vector<std::string>& args) = 0;
  // Per-frame tick (the stand-in answers videos here).
  virtual void Tick() {}

  // The class the game talks to; null when it cannot be reached (every call is skipped).
  static NativeSdk* Find(const std::string& className);
  static void Install(NativeSdk* sdk);  // tests and platforms; null: back to the stand-in
  static void Remove();                 // as on a device whose SDK class is missing
  // The stand-in a build without the device SDK uses, when nothing else is installed.
  static bool IsStandIn(const NativeSdk* sdk);
};

struct NativeCall {
  int frame;
  std::string method;
  std::vector<std::string> args;
};

class DesktopSdk final : public NativeSdk {
 public:
  std::string Call(const std::string& method, const std::vector<std::string>& args) override;
  void Tick() override;
  // Back to the defaults (a new game scene starts with them, whatever a script set).
  void ResetControls();

  std::vector<NativeCall> calls;   // most recent first out, bounded
  std::string haveVideo = "yes";
  std::string haveDouyin = "no";   // the short-video button is an Android-only offer
  // Frames after "showAd" Video before `videoAnswer` is sent back; 0 leaves it to scripts.
  int videoAnswerFrames = 90;
  // What a shown video ends with: "VideoClose" (watched), "VideoError" (closed early or
  // failed); empty: the native side never answers.
  std::string videoAnswer = "VideoClose";
  bool videoAnswerEarly = false;  // answer on the next frame (a video that fails to load)
  // Where answers go: the bridge's call-back by method name.
  std::function<void(const std::string& method, const std::string& text)> sendMessage;

 private:
  int pendingVideoAt_ = -1;
};
