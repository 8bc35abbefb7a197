/*
 * Builds the skin cards, sells a random skin of the page on view and keeps the page's buttons and
 * showcase ball up to date. A press arrives through OnUIEvent; the pay buttons check the balance
 * and hand over to RandomPlayer, which picks, charges and saves before it starts the marquee. The
 * marquee's `operation` flag is the shared lock: while it is set, presses are ignored and Update
 * disables the buttons and the scrolling. pageIndex is only read here, and it decides both which
 * skins a purchase draws from and which controls Update shows.
 */
#include "game/ui/screens/shop_dlg.h"

#include <utility>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/save/save_keys.h"
#include "game/save/user_data.h"
#include "game/ui/screens/rotary_table.h"
#include "game/ui/screens/scroll_rect_helper.h"
#include "game/ui/screens/shop_pages.h"
#include "game/ui/screens/shop_player_btn.h"
#include "game/ui/ui.h"

ROLLRUN_COMPONENT(ShopDlg);

using engine::GameObject;

namespace {
void SetActive(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
// Gives null both for an index past the end and for an empty entry, so a list with fewer objects
// than expected just shows less.
GameObject* At(const std::vector<engine::Ref<GameObject>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}
void SetActiveAt(const std::vector<engine::Ref<GameObject>>& list, size_t i, bool on) {
  if (GameObject* g = At(list, i)) g->SetActive(on);
}
void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* x = b.get()) x->interactable = on;
}
}  // namespace

void ShopDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("ObjItem", ObjItem);
  v.Field("LeveList", LeveList);
  v.Field("ShowPlayer", ShowPlayer);
  v.Field("Tail", Tail);
  v.Field("OrdinaryHave", OrdinaryHave);
  v.Field("SeniorHave", SeniorHave);
  v.Field("pageIndex", pageIndex);
  v.Field("PayBtn", PayBtn);
  v.Field("Type", Type);
  v.Field("RotaryTable", RotaryTable);
  v.Field("payBtn1", payBtn1);
  v.Field("payBtn2", payBtn2);
  v.Field("backBtn", backBtn);
  v.Field("AdBtn", AdBtn);
  v.Field("scrollRect", scrollRect);
  v.Field("pager", pager);
  v.Field("bg", bg);
  v.Field("ColorNum", ColorNum);
  v.Field("bgSprite", bgSprite);
  v.Field("BG", BG);
  v.Field("RegularBg", RegularBg);
  v.Field("checkpointDes", checkpointDes);
  v.Field("rotateBool", rotateBool);
  v.Field("id2", id2);
  v.Field("showPlayerAnim", showPlayerAnim);
  v.Field("v1", v1);
  v.Field("v2", v2);
  v.Field("cellFirst", cellFirst);
  v.Field("cellStep", cellStep);
  v.Field("columns", columns);
}

bool ShopDlg::spinning() const { return RotaryTable && RotaryTable->operation; }

bool ShopDlg::videoAvailable() const {
  DeviceBridge* device = GameContext::Of(*this).device();
  return device && device->VideoReady();
}

// Searches the page's children by the card's own id rather than by position, so the order of the
// cards on a page does not matter. Gives null when the page or the card does not exist.
ShopPlayerBtn* ShopDlg::Card(int skin) const {
  engine::Transform* page = static_cast<size_t>(shop_pages::PageOf(skin)) < LeveList.size()
                                ? LeveList[static_cast<size_t>(shop_pages::PageOf(skin))].get()
                                : nullptr;
  if (!page) return nullptr;
  for (int i = 0; i < page->childCount(); ++i)
    if (auto* b = page->GetChild(i)->gameObject().GetComponent<ShopPlayerBtn>(); b && b->id == skin) return b;
  return nullptr;
}

void ShopDlg::BuildCards() {
  GameContext& ctx = GameContext::Of(*this);
  GameObject* item = ObjItem.get();
  ConfigList* config = ctx.config();
  // Without the template or the role table nothing is built, and since the first page then stays
  // empty, the next OnEnable tries again.
  if (!item || !config || !config->RoleConfig()) return;
  const auto rows = config->RoleConfig()->list();
  for (size_t k = 0; k < rows.size(); ++k) {
    // The row number serves as the skin number when the page is chosen.
    const int page = shop_pages::PageOf(static_cast<int>(k));
    engine::Transform* parent = static_cast<size_t>(page) < LeveList.size() ? LeveList[static_cast<size_t>(page)].get() : nullptr;
    if (!parent) continue;
    // Read before the card is created under this parent, so it counts only the cards already there
    // and gives the new card's place. With the default grid, slot 4 is column 1, row 1: x = -210 +
    // 210 = 0 and y = 270 - 180 = 90.
    const int slot = parent->childCount();
    GameObject* card = engine::InstantiateAny(*item, parent, false);
    if (!card) continue;
    if (auto* rt = card->GetComponent<engine::RectTransform>()) {
      // Guards the division and remainder below against a column count of zero.
      const int cols = columns > 0 ? columns : 1;
      rt->anchoredPosition = {cellFirst.x + static_cast<float>(slot % cols) * cellStep.x,
                              cellFirst.y + static_cast<float>(slot / cols) * cellStep.y};
    }
    card->SetActive(true);
    card->name = rows[k].Name;
    if (auto* b = card->GetComponent<ShopPlayerBtn>()) b->Info(static_cast<int>(k));
    card->transform().SetLocalScale({1, 1, 1});
  }
}

void ShopDlg::OnEnable() {
  GameContext& ctx = GameContext::Of(*this);
  if (UiController* ui = ctx.uiController()) ui->SetStartNum(0);
  // The first page stands for all of them: once it has a child, later openings keep the existing
  // cards instead of adding a second set.
  if (!LeveList.empty() && LeveList[0] && LeveList[0]->childCount() == 0) BuildCards();
  PlayAnim(true);
  Refresh();
  ChangeColour();
  if (DeviceBridge* device = ctx.device()) device->UMStatisticsBtn(77, "进入商店皮肤界面");
}

void ShopDlg::OnDisable() {
  if (UserData* p = GameContext::Of(*this).profile()) p->SetFirstPag(false);
}

bool ShopDlg::OnUIEvent(std::string_view method, GameObject& sender) {
  if (method != "onBtnLisenter") return UIDlg::OnUIEvent(method, sender);
  onBtnLisenter(sender);
  return true;
}

void ShopDlg::onBtnLisenter(GameObject& btn) {
  GameContext& ctx = GameContext::Of(*this);
  // The balance is read once per press, and both price checks below use it.
  const int d = ctx.store().Get(save_keys::DiamondsNum);
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  const std::string& name = btn.name;
  if (spinning()) return;  // the buttons wait for the marquee (they are shown disabled)
  if (name == "BackBtn") {
    if (UI* ui = ctx.ui()) {
      ui->ShowDlg(DlgId::MainDlg);
      ui->BottomRefresh(2);
    }
  } else if (name == "PayBtn1") {
    if (d >= 400)
      RandomPlayer(400);
    else
      NotDiamonds("钻石不足！");
  } else if (name == "PayBtn2") {
    if (d >= 1000)
      RandomPlayer(1000);
    else
      NotDiamonds("钻石不足！");
  } else if (name == "AdBtn") {
    if (DeviceBridge* device = ctx.device()) {
      // The video may finish after the page is gone, so the callback holds a Ref and tests it
      // instead of using a bare `this`.
      engine::Ref<ShopDlg> self(this);
      device->ShowAdOrbo("Video", 6, [self] {
        if (self) self->AdBtnBack();
      });
    }
  }
}

void ShopDlg::AdBtnBack() {
  GameContext& ctx = GameContext::Of(*this);
  if (UserData* p = ctx.profile()) p->GiveDiamonds(100);
  // Written out at once, so the reward does not wait for a later save.
  ctx.FlushNow();
}

// Sells one random unowned skin of the page on view for `numDia` diamonds. The balance is not
// checked here: the caller must have done it, or the total could go below zero.
void ShopDlg::RandomPlayer(int numDia) {
  ::RotaryTable* marquee = RotaryTable.get();
  // Without a marquee the purchase stops before anything is charged.
  if (!marquee) return;
  GameContext& ctx = GameContext::Of(*this);
  // Takes the lock that spinning() reports. It is released below only when the page has nothing
  // left to sell; after a purchase it is still set when this method returns.
  marquee->operation = true;
  // The list is rebuilt for each purchase, because it holds the owned markers of the cards on the
  // current page, in child order, and the page may have changed since the last one.
  marquee->GoodsTransform.clear();
  const shop_pages::Range range = shop_pages::UnlockRange(pageIndex);
  if (pageIndex >= 0 && static_cast<size_t>(pageIndex) < LeveList.size())
    if (engine::Transform* page = LeveList[static_cast<size_t>(pageIndex)].get())
      for (int i = 0; i < page->childCount(); ++i)
        if (auto* b = page->GetChild(i)->gameObject().GetComponent<ShopPlayerBtn>(); b && b->unlocked)
          marquee->GoodsTransform.emplace_back(&b->unlocked->transform());
  // Collects the skins still at 0, so a purchase never hits an owned one. On page 1 with 0..9
  // owned, the range 0..11 leaves 10 and 11 to draw from.
  std::vector<int> open;
  for (int k = range.first; k <= range.last; ++k)
    if (ctx.store().Get(save_keys::Player, k) == 0) open.push_back(k);
  // Comes before the random pick, which needs at least one entry, and before the charge, so a
  // completed page costs nothing.
  if (open.empty()) {
    marquee->operation = false;
    engine::Debug::Log("该页角色已经解锁完..");
    NotDiamonds("该页角色已经解锁完!");
    return;
  }
  const int skin = open[static_cast<size_t>(ctx.random().Range(0, static_cast<int>(open.size())))];
  // The price and the skin go into one write before anything moves: the marquee only shows
  // what was bought.
  const int total = ctx.store().Get(save_keys::DiamondsNum) - numDia;
  ctx.store().Set(save_keys::DiamondsNum, total);
  ctx.store().Set(save_keys::Player, skin, 1);
  ctx.FlushNow();
  // Carries the new balance and the signed change: 1000 diamonds less a price of 400 gives 600 and
  // -400.
  ctx.events().Enqueue(DiamondsChanged{total, -numDia});
  if (UiController* ui = ctx.uiController()) {
    ui->SetDiamondsShown(total);
    ui->SetDiamondsText(std::to_string(total));
  }
  engine::Debug::Log("随机解锁皮肤 " + std::to_string(skin));
  marquee->Move_Marquee(skin);
}

// Recounts the owned skins from the store. The three ordinary ranges hold 48 + 12 + 4 = 64 skins
// and the premium one 12, which are the totals written in the texts; skins from 76 up are in
// neither count. A change to the ranges needs the same change in those texts.
void ShopDlg::Refresh() {
  GameData& g = GameContext::Of(*this).store();
  int ordinary = 0, senior = 0;
  auto owned = [&](int k) { return g.Get(save_keys::Player, k) != 0; };
  for (int k = 0; k <= 47; ++k) ordinary += owned(k);
  for (int k = 64; k <= 75; ++k) ordinary += owned(k);
  for (int k = 60; k <= 63; ++k) ordinary += owned(k);
  for (int k = 48; k <= 59; ++k) senior += owned(k);
  if (engine::Text* t = OrdinaryHave.get()) t->text = std::to_string(ordinary) + "/64";
  if (engine::Text* t = SeniorHave.get()) t->text = std::to_string(senior) + "/12";
  ChangeColour();
}

void ShopDlg::ChangeColour() {
  UserData* p = GameContext::Of(*this).profile();
  // Skin 48 and above picks entry 1, a lower one or a missing profile entry 0. The colours and the
  // background sprites are bounds-checked separately, as the two lists may differ in length.
  const size_t k = p && p->NowMaterialID() >= 48 ? 1 : 0;
  if (k < ColorNum.size())
    for (auto& image : bg)
      if (engine::Image* i = image.get()) i->color = ColorNum[k];
  if (engine::Image* b = BG.get(); b && k < bgSprite.size()) b->sprite = bgSprite[k];
}

// Puts a skin's icon on the showcase ball and starts it turning. With the entrance animation the
// turning waits for the animation to end; without it, or with no animation object, it starts at
// once. The flag is not cleared here, so a caller that wants the ball still during the entrance
// clears it first.
void ShopDlg::ShowSkin(int skin, bool animPlay) {
  if (GameObject* ball = ShowPlayer.get())
    if (auto* img = ball->GetComponent<engine::Image>()) img->sprite = shop_pages::kIconPrefix + std::to_string(skin);
  engine::Ref<ShopDlg> self(this);
  auto spin = [self] {
    if (self) self->rotateBool = true;
  };
  if (animPlay && showPlayerAnim) {
    showPlayerAnim->Play("ShowPlayerIn");
    StartCoroutine(UI::AnimListener(showPlayerAnim, "ShowPlayerIn", spin));
  } else {
    spin();
  }
}

// Shows the skin in use as the profile gives it, so a newly chosen skin must have reached the
// profile before this call.
void ShopDlg::PlayAnim(bool animPlay) {
  UserData* p = GameContext::Of(*this).profile();
  ShowSkin(p ? p->NowMaterialID() : 0, animPlay);
}

void ShopDlg::PlayAnim2(int skin, bool animPlay) { ShowSkin(skin, animPlay); }

void ShopDlg::AnnounceNewSkin(std::function<void()> then) {
  if (RewardPopup* popup = GameContext::Of(*this).rewardPopup())
    popup->ShowNewInfo(RewardKind::Skin, 0, std::move(then));
  else if (then)
    then();
}

void ShopDlg::NotDiamonds(const std::string& str) {
  GameContext& ctx = GameContext::Of(*this);
  if (RewardPopup* popup = ctx.rewardPopup()) popup->NotDiamonds(str);
}

// Works out the controls afresh on each call from pageIndex, the video state and the marquee, so
// none of those changes has to notify the buttons.
void ShopDlg::Update() {
  // A fixed step per call, not scaled by elapsed time.
  if (rotateBool)
    if (GameObject* ball = ShowPlayer.get()) ball->transform().Rotate({0, 0, -3});
  if (GameObject* tail = Tail.get(); tail && ShowPlayer) {
    const float x = ShowPlayer->transform().localPosition().x;
    tail->transform().SetLocalPosition({x, x, 0});
  }
  const bool video = videoAvailable();
  GameObject* ad = AdBtn ? &AdBtn->gameObject() : nullptr;
  // On the premium page the 1000 button and RegularBg exclude each other: a ready video shows
  // RegularBg, otherwise the button appears.
  if (pageIndex == 0) {
    SetActiveAt(Type, 1, true);
    SetActiveAt(Type, 0, false);
    SetActiveAt(PayBtn, 0, false);
    if (ad) ad->SetActive(false);
    SetActive(checkpointDes, false);
    SetActiveAt(PayBtn, 1, !video);
    SetActive(RegularBg, video);
  } else if (pageIndex >= 6) {
    // Neither pay button is shown here, which matters because UnlockRange has no real range for
    // page 6 and up and would answer 0..0.
    SetActive(RegularBg, false);
    SetActiveAt(Type, 0, true);
    SetActiveAt(Type, 1, false);
    SetActiveAt(PayBtn, 0, false);
    SetActiveAt(PayBtn, 1, false);
    if (ad) ad->SetActive(false);
    SetActive(checkpointDes, true);
  } else {
    SetActive(RegularBg, false);
    SetActiveAt(Type, 0, true);
    SetActiveAt(PayBtn, 0, true);
    SetActiveAt(Type, 1, false);
    SetActiveAt(PayBtn, 1, false);
    SetActive(checkpointDes, false);
    // The 400 button stands at v2 while the video button is shown with it, and at v1 when it is
    // alone.
    if (GameObject* pay = At(PayBtn, 0)) pay->transform().SetLocalPosition(video ? v2 : v1);
    // Shown on the ordinary pages whenever a video can be watched.
    if (ad) ad->SetActive(video);
  }
  const bool idle = !spinning();
  SetInteractable(payBtn1, idle);
  SetInteractable(payBtn2, idle);
  SetInteractable(backBtn, idle);
  SetInteractable(AdBtn, idle);
  // Scrolling stops with the buttons, so a drag cannot move the page away under the marquee. The
  // comparison keeps SetEnabled to actual changes.
  if (engine::ScrollRect* s = scrollRect.get(); s && s->enabled() != idle) s->SetEnabled(idle);
}
