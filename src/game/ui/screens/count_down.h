// CountDown: the red packet. It pays diamonds and then locks for a time that grows step by
// step (the time-reward table), counted from the moment it was taken, also across restarts.
#pragma once
#include <string>

#include "engine/component.h"
#include "game/context/events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"

class CountDown : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::Button> CountDownBtn;
  std::string ReceiveTime;
  int NowTimeIndx = 1;          // the step of the time-reward table, 1 to 7
  std::string ShowTime = "false";  // "true" while locked
  int timeReward = 0;           // seconds left until the next packet
  int Number = 0;               // diamonds of the next packet
  engine::Ref<engine::GameObject> Unlocked, Lock;
  engine::Ref<engine::Text> CountDownText;
  int hour = 0, minite = 0, second = 0;
  int time1 = 0;

  void TimeInterval();
  void RefreshCountDown();
  void BtnClick();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;

 private:
  void LoadRow(int index);
  EventDispatcher::Subscription dayRolled_;  // a new day starts the steps again
};
