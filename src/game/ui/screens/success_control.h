// SuccessControl: the level-pass panel of the result dialog. The level's skin is given when
// the result opens (GiveLevelReward, called by the result dialog); the panel's clip then
// shows it. The first level ever passed gives skin 60 and unlocks endless mode.
//
// Buttons, bound to it by method: "onBtnClose", "BackMain", "BtnNextPassOn",
// "BtnRestartClick", "BtnNextPassClick".
#pragma once
#include <string>
#include <string_view>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class SuccessControl : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::GameObject> Player;  // the skin preview panel
  engine::Ref<engine::Animation> ShowNewAnim;
  engine::Ref<engine::Image> ShowNewPlayer;
  std::string animName = "ShowNewAnim";
  engine::Ref<engine::GameObject> backMain, btnRestart, btnNextPass, backBtn, NoCheckpointObj, backMainBtn;

  // Gives the skin of the level just passed, once per pass; the skin id, or -1 for none
  // (from the fifth level on).
  int GiveLevelReward();
  void InitInfo();
  void AddPlayer(int id);
  void onBtnClose();
  void BackMain();
  void BtnNextPassOn();
  void BtnRestartClick();
  void BtnNextPassClick();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;

 private:
  bool firstPass_ = false;  // the reward given was the first pass ever
  int given_ = -1;
};
