// ScrollRectHelper: pages the shop's scroll view. A drag that ends lands on the page
// nearest to where it was heading; the arrow buttons step one page; the dots show the page
// on view. Every way of changing page tells the shop (its `pageIndex`, the dots and the
// background colour), so the pay buttons always act on the page the player sees.
//
// Pages more than one page away from the view are switched off: the interface draws no
// clipping mask, and a wide window would otherwise show the neighbouring pages.
#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"

class ShopDlg;

class ScrollRectHelper : public engine::Behaviour, public engine::UIEventReceiver {
 public:
  engine::Ref<ShopDlg> ShopDlg_;  // "ShopDlg"
  float smooting = 5;
  float normalSpeed = 5;
  float highSpeed = 100;
  int pageCount = 1;  // children per page
  engine::Ref<engine::Transform> listItem;
  engine::Ref<engine::ScrollRect> sRect;
  float pageIndex = 0;  // the last page number
  bool isDrag = false;
  std::vector<float> listPageValue{0};
  float m_targetPos = 0;
  int nowindex = 0;
  float beginDragPos = 0, endDragPos = 0;
  float sensitivity = 0.11f;
  std::vector<engine::Ref<engine::GameObject>> PageList;

  void ShowNowPlayer();
  void OnBeginDrag();
  void OnEndDrag();
  void BtnLeftGo();
  void BtnRightGo();
  engine::Routine ToTarPage(float tarIndex);
  // The page whose position is nearest to `pos` (a tie goes to the lower page).
  static int NearestPage(const std::vector<float>& pages, float pos);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  bool OnUIEvent(std::string_view method, engine::GameObject& sender) override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void GoToPage(int page);
  void RefreshDots();
  void ShowNearPages();
  float Position() const;
  bool listening_ = false;
};
