// ShowDouble: the double-or-take popup. It offers a diamond amount, doubled for a watched
// video, with a plain take button shown 90 frames after the offer (at once without video).
// The diamonds are paid the moment the player takes them, or when the popup is closed
// without a choice; the flying-diamonds clip that follows only shows it.
//
// Buttons: "BtnOk", "BtnOk2" and "BtnDouble" through "onBtnLisenter"; the close button
// through "onBtnClose".
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class ShowDouble : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::GameObject> Diamonds;
  engine::Ref<engine::Text> DiamondsText;
  engine::Ref<engine::GameObject> BtnDouble;
  engine::Ref<engine::Animation> ShowNewAnim;  // clip "ShowNewAnim"
  engine::Ref<engine::GameObject> DiamondsBg;
  int startNum = 0;  // the amount on offer
  engine::Ref<engine::GameObject> BtnOk;
  engine::Ref<engine::Animation> AddDiamondAnim;  // clip "AddDiamondAnim"
  bool countDown = false;
  int time1 = 0;
  engine::Ref<engine::GameObject> btnOk2;

  void add(int num, std::function<void()> act);
  void InitInfo(int num);
  void onBtnLisenter(const std::string& name);
  void onBtnClose();
  // Pays `n` diamonds once for the offer on show; later calls for it pay nothing.
  void Take(int n);
  bool paid() const { return paid_; }

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void Update() override;

 private:
  bool paid_ = true;  // nothing on offer until add
};
