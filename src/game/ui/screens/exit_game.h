// ExitGame: the exit confirmation panel the back key opens. While it is shown the game is
// frozen (time scale 0); "CloseBtn" gives back the time scale that was in force, so a
// paused run stays paused and a run frozen for its resume count-down or a video keeps
// waiting for them. If such a wait ends while the panel is up (the count-down's last
// second sets the time scale to 1), the panel freezes the game again and gives back that
// newer value when it closes. "ExitGameBtn" quits the game.
#pragma once
#include <string_view>

#include "engine/component.h"
#include "engine/ui/selectable.h"

class ExitGame : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  void onBtnLisenter(engine::GameObject& btn);
  // The time scale that closing the panel gives back.
  float restoreTimeScale() const { return restore_; }

  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  float restore_ = 1;
};
