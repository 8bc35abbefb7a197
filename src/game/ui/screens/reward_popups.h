// RewardPopups: the holder of the three reward popups (ShowNewInfo, ShowDouble,
// NotDiamonds). It sits on an object that is always active, so it binds the context's
// rewardPopup slot when the interface loads, while the popups themselves stay hidden.
#pragma once
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "game/context/services.h"

class ShowNewInfo;
class ShowDouble;
class NotDiamonds;

class RewardPopups : public engine::Behaviour, public RewardPopup {
 public:
  engine::Ref<::ShowNewInfo> showNewInfo;
  engine::Ref<::ShowDouble> showDouble;
  engine::Ref<::NotDiamonds> notDiamonds;

  void ShowNewInfo(RewardKind kind, int num, std::function<void()> act) override;
  void AddAct2(std::function<void()> act) override;
  bool OfferSkin() override;
  int PlayerID() override;
  void ShowDouble(int num, std::function<void()> act) override;
  void NotDiamonds(const std::string& text) override;

  void Reflect(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
