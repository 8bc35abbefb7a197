// NotDiamonds: the short notice ("钻石不足！" and the other texts callers set). Its
// buttons go to "onBtnLisenter": "CloseBtn" hides it, "AdBtn" does nothing more.
#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class NotDiamonds : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::Text> mText;
  std::string mTextName = "钻石不足！";

  // Sets the text and shows the notice.
  void Show(const std::string& text);
  void onBtnLisenter(const std::string& name);

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
};
