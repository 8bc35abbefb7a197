// PigInfoDlg: the gold-pig goals. Four daily goals and one weekly goal of gold pigs taken in
// runs (PigInfoItem, one card each); each goal reached pays its diamonds once.
#pragma once
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_dlg.h"

class GameContext;
class UserData;

class PigInfoItem : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  int index = 0;             // the daily goal, 0 to 3
  std::string type = "day";  // any other value: the weekly card
  std::vector<std::string> ImgList;  // day ready, day other, week ready, week other
  engine::Ref<engine::Image> typeImage;
  engine::Ref<engine::GameObject> have_True, have_False, mLock;  // take button, taken mark, not reached
  engine::Ref<engine::Text> haveNumPig;  // pigs, "/", goal
  int diamondsNum = 100;  // a daily goal's diamonds

  void Info();
  void onBtnLisenter(engine::GameObject& btn);
  void Back();
  void Show(bool have_TrueBool, bool have_FalseBool, bool mLockBool, int Id);

  bool Weekly() const { return type != "day"; }
  void OnEnable() override { Info(); }
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;

 private:
  struct Progress {
    int have, goal;
    bool taken;
  };
  Progress Goal(GameContext& ctx, const UserData& p) const;
};

class PigInfoDlg : public UIDlg {
 public:
  engine::Ref<engine::Animation> anin;  // "ControlClose"
  engine::Ref<engine::GameObject> showPig;

  void onBtnLisenter(engine::GameObject& btn);
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;

 private:
  void BackToMenu();
};
