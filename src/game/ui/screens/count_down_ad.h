// CountDownAd: the advert box. The player may watch up to three rewarded videos a day for
// diamonds; the close button appears after two seconds.
//
// CountDownAdTime: the box on the menu that offers it during a window after the day began
// ("adShowTime"), showing the minutes and seconds left.
#pragma once
#include <string>

#include "engine/component.h"
#include "game/context/events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class CountDownAd : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::Text> timeNum;  // videos left today
  engine::Ref<engine::GameObject> btnClose;
  int time3 = 0, time4 = 0;
  bool go = false;
  int diamondsNum = 100;  // diamonds per video
  engine::Ref<engine::GameObject> adBtn, adBtnNo;
  engine::Ref<engine::GameObject> rotateBg;

  void onBtnLisenter(engine::GameObject& btn);
  void VideoAdBack();
  void Info();

  void OnEnable() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};

class CountDownAdTime : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> box, resultBox;
  engine::Ref<engine::Text> countDownTimeMain, countDownTimeMain2, countDownTimeMain3;
  int hour = 0, minite = 0, second = 0;
  int time1 = 0;
  int windowSeconds = 1800;  // the window's length after the day began
  int timeReward = 0;        // seconds left in the window
  bool out1 = true;

  void TimeInterval();
  void RefreshCountDown();

  // The window is worked out from the day's start each time the menu shows it, so time
  // spent in runs counts too.
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  bool HaveVideo() const;
  EventDispatcher::Subscription dayRolled_;  // a new day opens a new window
};
