// ShopPlayerBtn: one skin's card in the shop. It shows the skin's own ball, owned or
// locked, marks the skin in use, previews a locked skin on the showcase when tapped, and on
// the premium page counts the videos watched toward a skin.
//
// Looks: owned = the bright card (`unlocked`) with the ball; locked = the ball under a
// veil with a lock and a diamond mark (`locked`, `Diamond`); in use = the `SelectOk` mark.
#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui.h"

class ShopDlg;

// The video-unlock panel of a premium card.
struct AdHavePlayer {
  engine::Ref<engine::GameObject> AdPlayer;
  engine::Ref<engine::Text> HaveAdNum;  // videos watched
  engine::Ref<engine::Text> AllAdNum;   // videos needed
  void Reflect(engine::FieldVisitor& v);
};

class ShopPlayerBtn : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  int id = 0;
  std::string PlayerName;
  std::string Price = "0";
  engine::Ref<engine::GameObject> Player;  // the skin's ball (an image of its icon)
  engine::Ref<engine::GameObject> Cude;
  engine::Ref<engine::GameObject> unlocked, locked;
  bool RotateCode = false;
  bool RotatePlayer = false;  // the skin is the one in use
  engine::Ref<engine::GameObject> SelectOk;
  engine::Ref<engine::GameObject> PriceObj;
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::GameObject> Diamond;
  engine::Ref<engine::Text> Have2;
  AdHavePlayer adHavePlayer;
  bool animPlay = true;
  engine::Ref<ShopDlg> shop;

  // Fills the card from role row `i`.
  void Info(int i);
  void ShowInfo();
  void BtnClick();
  // Owned and in use, saved; the showcase shows it.
  void ShowOk();
  void ShowAdHavePlayer(int skin);
  void HaveAdNumAdd();
  // A video toward this skin was watched to the end.
  void mVideoAdBack();
  void UnlockPlayer();
  void AddPlayerBack();

  bool lockedLook() const;

  void OnEnable() override;
  void Update() override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void OwnedLook();
  void LockedLook();
  void MakeInUse();
  void MarkInUse();  // the in-use mark, as every frame shows it
  bool Owned() const;
  bool HaveInTable() const;
};
