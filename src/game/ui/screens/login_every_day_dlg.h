// LoginEveryDayDlg: the daily log-in reward, one card (EveryDayItem) per day of a seven-day
// cycle. The card of the day can be taken once; it pays diamonds or, on a skin day, the
// skin drawn for the day. The day rollover opens the dialog.
//
// A skin day whose skin cannot be given (already owned, every skin owned, no skin number)
// pays `skinDayDiamonds` instead. A calendar date is paid at most once in a cycle, however
// the clock is moved ("loginPaidDates").
#pragma once
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_dlg.h"

class LoginEveryDayDlg;

class EveryDayItem : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::Text> DayNum;    // "第" day "天"
  engine::Ref<engine::Text> Diamonds;  // the amount, or "常规" on a skin day
  int DiamondsNum = 0;                 // the row's Number
  engine::Ref<engine::GameObject> Lock, Have_False, Have_True;  // locked look, taken mark, take button
  int DayNumText = 0;                  // the row's Index
  engine::Ref<engine::GameObject> Liang, An;  // lit and dark looks
  engine::Ref<engine::GameObject> DiamondImage, PlayerImage;
  engine::Color StartColor = engine::Color::white();
  std::string dayNmae;
  bool recovery = false;

  void InitInfo(int id);
  void BtnClick();
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};

class LoginEveryDayDlg : public UIDlg {
 public:
  engine::Ref<EveryDayItem> cardTemplate;  // "EveryDayItem": the card template
  engine::Ref<engine::GameObject> Content;  // the cards' parent
  engine::Ref<engine::GameObject> ShowPlayer;  // a ball showing the day's skin
  // Where Content goes for "DayTimeNum" 0, 1 and 2 or more (the page holds all seven cards).
  std::vector<float> moveSteps{0, 140, 310};
  // Each card's place in Content, by row.
  std::vector<engine::Vector2> cardPlaces;
  int skinDayDiamonds = 300;

  void CreateItem();
  void BtnClose();
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Whether the reward of `date` ("yyyy-MM-dd") was paid in this cycle.
  static bool PaidOn(const std::string& paidDates, const std::string& date);

 private:
  engine::Routine Move();
  std::vector<engine::Ref<EveryDayItem>> cards_;
};
