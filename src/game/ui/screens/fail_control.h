// FailControl: the level-failed panel of the result dialog. Its buttons, bound to it by
// method: "BtnRestartClick" and "BtnNextPassClick" (both play the same level again) and
// "BackMain".
#pragma once
#include <string_view>

#include "engine/component.h"
#include "engine/ui/selectable.h"

class FailControl : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  void BtnRestartClick();
  void BtnNextPassClick();
  void BackMain();
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
