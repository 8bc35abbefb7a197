// MainDlg: the menu's own page above the tab bar. It shows the level to be played next, the
// day's gold-pig progress with a reminder when a pig reward waits, the red packet's
// animation and a slowly turning background, opens the gold-pig dialog, the advert box,
// the short-video hint and the rating prompt, and places the menu's adverts.
//
// It also keeps the count of finished endless runs ("endlessNum") that brings the rating
// button, and shows the chosen sky colour on the world behind the menu.
#pragma once
#include <string>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/context/events.h"
#include "game/ui/ui_dlg.h"

class MainDlg : public UIDlg {
 public:
  engine::Ref<engine::Text> nowCheckpointNumText;
  engine::Ref<engine::Text> pigNumDay;        // left number of the gold-pig indicator
  engine::Ref<engine::Text> targetPigNumDay;  // right number: the target
  engine::Ref<engine::Animation> pigImageAnim;  // "PigImageAnim"
  engine::Ref<engine::Animation> hongBaoAnim;   // "HongBaoAnim"
  engine::Ref<engine::GameObject> prompt;
  engine::Ref<engine::Animation> hongBaoAnim2;  // "HongBaoAnim2"
  engine::Ref<engine::GameObject> douyinBtn;
  engine::Ref<engine::GameObject> rotateBg;
  engine::Ref<engine::GameObject> commentBtn;

  void ShowComment();
  void onBtnLisenter(engine::GameObject& btn);
  // The chosen sky colour ("NewSkyColor") on the camera and the fog, now.
  void ApplySky();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowRoutine();
  void ShowPigProgress();
  void PlayEffect(const std::string& name) const;

  engine::Vector3 hongBaoRest_{};  // the red packet's place in the layout
  int skyShown_ = -1;               // the sky colour last put on the camera
  bool runCounted_ = true;          // the current run's end was counted
  EventDispatcher::Subscription runStarted_, runEnded_;
};
