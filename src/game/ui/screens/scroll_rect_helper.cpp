/*
 * Turns free scrolling of the shop into paging. Awake works out a normalized scroll position for
 * each page; a drag's end or an arrow picks a page, and Update eases the scroll toward
 * m_targetPos. The page chosen is also handed to the shop, so the dots, the shop's pageIndex and
 * nowindex change together. Pages out of view are switched off, except during a drag, when all of
 * them are on.
 */
#include "game/ui/screens/scroll_rect_helper.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/shop_dlg.h"
#include "game/ui/screens/shop_pages.h"

ROLLRUN_COMPONENT(ScrollRectHelper);

void ScrollRectHelper::Reflect(engine::FieldVisitor& v) {
  v.Field("ShopDlg", ShopDlg_);
  v.Field("smooting", smooting);
  v.Field("normalSpeed", normalSpeed);
  v.Field("highSpeed", highSpeed);
  v.Field("pageCount", pageCount);
  v.Field("listItem", listItem);
  v.Field("sRect", sRect);
  v.Field("pageIndex", pageIndex);
  v.Field("isDrag", isDrag);
  v.Field("listPageValue", listPageValue);
  v.Field("m_targetPos", m_targetPos);
  v.Field("nowindex", nowindex);
  v.Field("beginDragPos", beginDragPos);
  v.Field("endDragPos", endDragPos);
  v.Field("sensitivity", sensitivity);
  v.Field("PageList", PageList);
}

void ScrollRectHelper::Awake() {
  if (!sRect) sRect = gameObject().GetComponent<engine::ScrollRect>();
  const int children = listItem ? listItem->childCount() : 0;
  // Four children with a pageCount of 1 give last = 3 and positions 0, 1/3, 2/3 and 1. With a
  // single page the loop below does not run, so nothing is divided by 0. The list has at least one
  // entry, which the clamps elsewhere rely on.
  const int last = pageCount != 0 ? children / pageCount - 1 : -1;
  pageIndex = static_cast<float>(last);
  listPageValue.assign(1, 0.0f);
  if (children > 0)
    for (int b = 1; b <= last; ++b) listPageValue.push_back(static_cast<float>(b) / static_cast<float>(last));
  // The flag keeps the listeners from being added twice, and each tests its Ref because the scroll
  // rect may outlive this helper.
  if (engine::ScrollRect* s = sRect.get(); s && !listening_) {
    listening_ = true;
    engine::Ref<ScrollRectHelper> self(this);
    s->AddBeginDragListener([self] {
      if (self) self->OnBeginDrag();
    });
    s->AddEndDragListener([self] {
      if (self) self->OnEndDrag();
    });
  }
}

float ScrollRectHelper::Position() const { return sRect ? sRect->horizontalNormalizedPosition() : 0; }

void ScrollRectHelper::OnEnable() { ShowNowPlayer(); }

// Jumps straight to the page instead of easing as GoToPage does. While firstPag is set the shop
// opens on page 0; the flag is then cleared, so later openings go to the page of the skin in use.
void ScrollRectHelper::ShowNowPlayer() {
  UserData* p = GameContext::Of(*this).profile();
  int page = 0;
  if (p && !p->firstPag()) page = shop_pages::PageOf(p->NowMaterialID());
  page = engine::Mathf::Clamp(page, 0, static_cast<int>(listPageValue.size()) - 1);
  m_targetPos = listPageValue[static_cast<size_t>(page)];
  if (engine::ScrollRect* s = sRect.get()) s->SetHorizontalNormalizedPosition(m_targetPos);
  nowindex = page;
  if (::ShopDlg* shop = ShopDlg_.get()) {
    shop->pageIndex = page;
    shop->ChangeColour();
  }
  RefreshDots();
  ShowNearPages();
  if (p) p->SetFirstPag(false);
}

void ScrollRectHelper::Update() {
  if (!isDrag && sRect) {
    const float pos = Position();
    float next = engine::Mathf::Lerp(pos, m_targetPos, engine::Time::deltaTime * smooting);
    // Easing covers only part of the remaining distance each frame, so the last 0.0005 is snapped;
    // after that the position is no longer written.
    if (std::fabs(next - m_targetPos) < 0.0005f) next = m_targetPos;
    if (next != pos) sRect->SetHorizontalNormalizedPosition(next);
  }
  ShowNearPages();
}

void ScrollRectHelper::OnBeginDrag() {
  isDrag = true;
  beginDragPos = Position();
  // Every page the finger can bring into view is there to be seen.
  if (listItem)
    for (int i = 0; i < listItem->childCount(); ++i) listItem->GetChild(i)->gameObject().SetActive(true);
}

int ScrollRectHelper::NearestPage(const std::vector<float>& pages, float pos) {
  int best = 0;
  float bestDistance = 1e9f;
  for (size_t i = 0; i < pages.size(); ++i) {
    const float d = std::fabs(pages[i] - pos);
    // Strictly nearer only: on a tie the lower page stays.
    if (d < bestDistance - 1e-6f) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void ScrollRectHelper::OnEndDrag() {
  isDrag = false;
  const float pos = Position();
  // Pushes the release point further along the drag, so a short swipe can turn the page. With
  // pages at 0, 0.5 and 1 and a sensitivity of 0.2, a drag from 0 to 0.1 counts as 0.3 and goes to
  // 0.5.
  endDragPos = pos > beginDragPos ? pos + sensitivity : pos - sensitivity;
  GoToPage(NearestPage(listPageValue, endDragPos));
}

void ScrollRectHelper::GoToPage(int page) {
  // At either end the clamp keeps the arrows on the page they are on.
  page = engine::Mathf::Clamp(page, 0, static_cast<int>(listPageValue.size()) - 1);
  m_targetPos = listPageValue[static_cast<size_t>(page)];
  nowindex = page;
  if (::ShopDlg* shop = ShopDlg_.get()) {
    shop->pageIndex = page;
    shop->ChangeColour();
  }
  RefreshDots();
}

// The arrows change the page the shop acts on as a drag does.
void ScrollRectHelper::BtnLeftGo() { GoToPage(nowindex - 1); }
void ScrollRectHelper::BtnRightGo() { GoToPage(nowindex + 1); }

// Despite its name, tarIndex is a normalized scroll position, not a page number. The higher speed
// lasts until the next frame; nowindex and the dots are not touched.
engine::Routine ScrollRectHelper::ToTarPage(float tarIndex) {
  engine::Ref<ScrollRectHelper> self(this);
  m_targetPos = tarIndex;
  smooting = highSpeed;
  co_await engine::NextFrame{};
  if (self) smooting = normalSpeed;
}

bool ScrollRectHelper::OnUIEvent(std::string_view method, engine::GameObject&) {
  // During a spin the arrows are reported as handled but do nothing, so the page the marquee runs
  // over stays in view.
  if (ShopDlg_ && ShopDlg_->spinning()) return method == "BtnLeftGo" || method == "BtnRightGo";
  if (method == "BtnLeftGo") {
    BtnLeftGo();
    return true;
  }
  if (method == "BtnRightGo") {
    BtnRightGo();
    return true;
  }
  return false;
}

void ScrollRectHelper::RefreshDots() {
  for (size_t i = 0; i < PageList.size(); ++i)
    if (engine::GameObject* dot = PageList[i].get()) dot->SetActive(static_cast<int>(i) == nowindex);
}

void ScrollRectHelper::ShowNearPages() {
  if (!listItem || isDrag) return;
  const int n = listItem->childCount();
  if (n <= 1) return;
  // Converts the scroll position to a page number, which assumes one child per page. With four
  // pages, 1/3 gives 1 and only page 1 is on; halfway between two pages both are on. The limit
  // just under 1 keeps the neighbours of a page at rest off.
  const float view = Position() * static_cast<float>(n - 1);
  for (int i = 0; i < n; ++i) {
    engine::GameObject& page = listItem->GetChild(i)->gameObject();
    const bool near = std::fabs(static_cast<float>(i) - view) < 0.999f;
    if (page.activeSelf() != near) page.SetActive(near);
  }
}
