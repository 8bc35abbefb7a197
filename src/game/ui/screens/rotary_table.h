// RotaryTable: the lucky marquee of the shop's random unlock. A highlight frame jumps from
// skin button to skin button over the twelve buttons of the page on view, slows down and
// stops on the skin the shop has already drawn and paid for; it then flashes, plays its
// closing sound and opens the new-skin popup, after whose entrance the shop shows the skin
// as owned and in use. The outcome is decided (and saved) before the frame starts moving.
//
// Each spin counts its steps from the slot the frame is on now, so a spin cut short (the
// dialog closed mid-way) cannot throw the next landing off.
#pragma once
#include <vector>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class ShopDlg;

class RotaryTable : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> GoodsTransform;  // the slots: each button's `unlocked`
  engine::Ref<engine::GameObject> Marquee;                     // the highlight frame
  engine::Ref<ShopDlg> shop;
  int Number = -1;        // the slot the frame is on; kept between spins
  int Number_Turns = 36;  // one less than the steps of the spin under way
  int NumRandom = 1;
  int Index = 0;          // the target slot, then the slot the frame stopped on
  int OldNum = 0;         // the slot of the last stop
  engine::Ref<engine::Animation> Twinkle;  // the flash at the stop ("Twinkle")
  bool operation = false;                  // a spin is under way

  // Starts a spin that ends on skin `index` of the page on view. The shop has filled
  // GoodsTransform, set `operation` and granted the skin before calling it.
  void Move_Marquee(int index);
  // The stop's flash has played: the spin ends and the new-skin popup opens.
  void AddPlayer();
  // The popup's entrance has played: the skin is shown owned and in use.
  void AddPlayerBack();

  // Steps a spin makes to go from slot `from` (-1: not placed yet) to slot `to` over
  // `slots` slots: three rounds and a bit the first time, then four rounds less the start.
  static int StepsFor(int from, int to, int slots);
  // The wait before step `i` of a spin of `turns` + 1 steps, after a wait of `previous`.
  static float StepWait(int i, int turns, float previous);

  int drawnSkin() const { return drawnSkin_; }
  int stepsTaken() const { return stepsTaken_; }

  void OnEnable() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Routine StarMove(float time);
  void PlaceFrame(int slot);
  int drawnSkin_ = -1;
  int stepsTaken_ = 0;
};
