// InSituReviveDlg: the one revive offer of a run. It counts down from 9, one step per 60
// running frames, shows its close button from 7 on (and whenever the game is paused for
// the video), and closes into the result dialog when the count-down runs out or the
// player declines. A watched video brings the ball back where it died.
//
// This is the dialog's behaviour; its layout, and the registry that shows and hides it,
// belong to the UI, which dispatches its buttons to onBtnLisenter by object name.
#pragma once
#include <string>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
}
class PlayerCollision;

class InSituReviveDlg : public engine::Behaviour {
 public:
  engine::Ref<PlayerCollision> playerCollision;
  bool startCountDown = true;
  int time1 = 0;  // frames toward the next second
  int time2 = 9;  // seconds left
  engine::Ref<engine::Text> numText;
  engine::Ref<engine::Animation> CountDownAnim;
  engine::Ref<engine::GameObject> CloseBtn;

  void onBtnLisenter(const std::string& name);
  // The video was watched: revive in place.
  void VideoBack();
  void Close();

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;

 private:
  void SetNumber(int n);
  unsigned videoTicket_ = 0;  // the bridge's video request this offer made
};
