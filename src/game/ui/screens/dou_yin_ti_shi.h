// DouYinTiShi: the short-video platform hint panel the main menu opens; its button closes it.
#pragma once
#include <string_view>

#include "engine/component.h"
#include "engine/ui/selectable.h"

class DouYinTiShi : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  void CloseBtn();
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
