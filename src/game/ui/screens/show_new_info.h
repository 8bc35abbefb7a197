// ShowNewInfo: the new-reward popup. It announces a skin or a diamond amount that was
// already granted (the profile's `type` and `num`), and, when a video is available,
// follows a granted skin with the offer of a second, random skin for watching one. Its
// close decides where the player goes next (stay, shop, main menu); the very first close
// ever starts the first-time help instead.
//
// Its buttons are bound to this component by method: "onBtnClose", "onBtnClose2",
// "onBtnClose3", "AdAgainBtnClick", "BackMain".
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/animation.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class ShowNewInfo : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<engine::GameObject> Player;    // the skin group
  engine::Ref<engine::GameObject> Diamonds;  // the diamond group
  engine::Ref<engine::Text> DiamondsText;
  engine::Ref<engine::GameObject> BtnClose;
  engine::Ref<engine::Animation> ShowNewAnim;
  engine::Ref<engine::Image> ShowNewPlayer;  // the ball that wears the skin
  engine::Ref<engine::GameObject> DiamondsBg;
  std::string animName = "ShowNewAnim";
  engine::Ref<engine::GameObject> backBtn;
  std::function<void()> act2;
  engine::Ref<engine::Animation> addDiamondAnim;  // clip "AddDiamondAnim"
  engine::Ref<engine::GameObject> btnClose2;
  engine::Ref<engine::GameObject> adAgainBtn;
  bool btnClose2Bool = false;
  int time1 = 0, time2 = 0;
  bool showAgainBtn = false;  // showing the second-skin offer
  int _nowSongaterialID = 0;  // the offered skin
  bool banckMain = false;     // after the offer, back to the main menu
  bool goShop = false;        // after the offer, to the shop
  engine::Ref<engine::GameObject> qiu_guangAnin;
  engine::Ref<engine::GameObject> btnClose3Obj;
  engine::Ref<engine::Animation> guangAnin;  // clips "Guang" and "Guang2"

  // Opens the popup (showing its object) for the reward the profile describes; `act` runs
  // once when the entrance ends, before the fill.
  void add(std::function<void()> act);
  void AddAct2(std::function<void()> act);
  // The next-level button's offer; false (nothing shown) without a video or a skin to offer.
  bool OfferSkin();
  int PlayerID();

  void InitInfo();
  void onBtnClose();
  void onBtnClose2();
  void onBtnClose3();
  void AdAgainBtnClick();
  void VideoAdBack();
  void BackMain();

  void Reflect(engine::FieldVisitor& v) override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool HaveVideo() const;
  void Hide();
  void Offer();
  void ShowSkin(int id);
  std::function<void()> entranceAct_;  // the act of an entrance still playing
};
