// CommentDlg: the rating prompt. Rating it opens the store page and gives a random new
// ball skin; the menu's rating button then stays hidden for good.
#pragma once
#include "engine/component.h"
#include "engine/ui/selectable.h"

class CommentDlg : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  void onBtnLisenter(engine::GameObject& btn);
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
};
