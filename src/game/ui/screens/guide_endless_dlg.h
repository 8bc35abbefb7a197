// GuideEndlessDlg: the bubble over the start tab that tells the player the endless mode is
// open. It lives on the menu page, so it hides with the menu; the UI controller shows it
// while the guide is pending. Its button starts an endless run.
#pragma once
#include "engine/animation.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/selectable.h"

class GuideEndlessDlg : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::Animation> lockBigAnim;     // "LockBigAnim": the locked icon breaking open
  engine::Ref<engine::GameObject> noLockBigAinim;  // the open icon, its clip "noLockBigAinim"

  void EndlessBtn();
  void OnEnable() override;
  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;

 private:
  engine::Routine Unlock();
};
