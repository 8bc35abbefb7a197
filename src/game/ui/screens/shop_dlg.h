// ShopDlg: the skin shop. Seven pages of skin cards (ShopPlayerBtn) that a paging scroll
// view (ScrollRectHelper) moves between, a showcase ball that shows the skin in use or a
// previewed one, a random unlock of the page on view for diamonds (400 on the ordinary
// pages, 1000 on the premium page) shown by the marquee (RotaryTable), videos toward the
// premium skins and a video that pays 100 diamonds ("AdBtn").
//
// A random unlock takes the diamonds and writes the skin owned in one durable write before
// the marquee starts; the marquee and the popup only show what was bought, so closing or
// killing the game mid-spin can never take the diamonds without the skin.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_dlg.h"

class RotaryTable;
class ShopPlayerBtn;
class ScrollRectHelper;

class ShopDlg : public UIDlg {
 public:
  engine::Ref<engine::GameObject> ObjItem;                 // the card template
  std::vector<engine::Ref<engine::Transform>> LeveList;    // the 7 page containers
  engine::Ref<engine::GameObject> ShowPlayer;              // the showcase ball
  engine::Ref<engine::GameObject> Tail;                    // may be empty
  engine::Ref<engine::Text> OrdinaryHave, SeniorHave;
  int pageIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> PayBtn;     // [0] 400, [1] 1000
  std::vector<engine::Ref<engine::GameObject>> Type;       // [0] ordinary label, [1] premium label
  engine::Ref<::RotaryTable> RotaryTable;
  engine::Ref<engine::Button> payBtn1, payBtn2, backBtn, AdBtn;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<ScrollRectHelper> pager;
  std::vector<engine::Ref<engine::Image>> bg;              // tinted by the kind of skin in use
  std::vector<engine::Color> ColorNum;
  std::vector<std::string> bgSprite;
  engine::Ref<engine::Image> BG;
  engine::Ref<engine::GameObject> RegularBg;
  engine::Ref<engine::GameObject> checkpointDes;
  bool rotateBool = false;
  int id2 = -1;
  engine::Ref<engine::Animation> showPlayerAnim;
  engine::Vector3 v1{15, 8, 0}, v2{15, 8, 0};
  // The card grid of a page: the first card's centre, the step to the next column and row.
  engine::Vector2 cellFirst{-210, 270}, cellStep{210, -180};
  int columns = 3;

  void onBtnLisenter(engine::GameObject& btn);
  void RandomPlayer(int numDia);
  void Refresh();
  void ChangeColour();
  void PlayAnim(bool animPlay);
  void PlayAnim2(int skin, bool animPlay);
  void NotDiamonds(const std::string& str);
  // The new-skin popup for a skin already granted and saved; `then` runs when its entrance
  // ends (at once without the popup).
  void AnnounceNewSkin(std::function<void()> then);
  void AdBtnBack();

  // The card of skin `skin`, or null.
  ShopPlayerBtn* Card(int skin) const;
  bool spinning() const;
  bool videoAvailable() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void BuildCards();
  void ShowSkin(int skin, bool animPlay);
};
