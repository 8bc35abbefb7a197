/*
 * Drives the rankings page: a local list read from the profile and a world list that arrives from
 * the ranking client in pages. InitInfo starts an opening by refilling the local rows, emptying
 * the world rows, painting the player's panel, scheduling the scroll in Move and asking for the
 * first world page. World replies land in RankingsReciver, which appends to _rankData and redraws
 * through FillWorld. Both lists share Fill, which reuses row objects by index, so the row at
 * position i shows entry i. LateUpdate then hides the rows that do not fit inside their list's
 * view.
 */
#include "game/ui/screens/rankings_dlg.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/level_badge.h"
#include "game/ui/ui.h"
#include "ranking/wire.h"

ROLLRUN_COMPONENT(RankingsDlg);

namespace {
// Tested before a request is sent and again while rows are appended, so a page that crosses the
// limit is cut there.
constexpr size_t kMaxWorldRows = 100;
}

void RankingsDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("RankItem", RankItem);
  v.Field("Content", Content);
  v.Field("AvatarImage", AvatarImage);
  v.Field("RankIndex", RankIndex);
  v.Field("NickName", NickName);
  v.Field("Score", Score);
  v.Field("AvatarID", AvatarID);
  v.Field("YesNull", YesNull);
  v.Field("myColo", myColo);
  v.Field("leveSprite", leveSprite);
  v.Field("leveImage", leveImage);
  v.Field("objRankItem", objRankItem);
  v.Field("LocalList", LocalList);
  v.Field("WorldList", WorldList);
  v.Field("WorldContent", WorldContent);
  v.Field("NoWorld", NoWorld);
  v.Field("LocalTabOn", LocalTabOn);
  v.Field("WorldTabOn", WorldTabOn);
  v.Field("worldItems", worldItems);
  v.Field("rowSpacing", rowSpacing);
}

void RankingsDlg::Awake() {
  // A drag that ends at the bottom of a list (its position 0) is logged; at the bottom of
  // the world list it also asks for the next rows.
  engine::Ref<RankingsDlg> self(this);
  for (engine::ScrollRect* list : {LocalList.get(), WorldList.get()}) {
    if (!list) continue;
    const bool world = list == WorldList.get();
    engine::Ref<engine::ScrollRect> ref(list);
    // The listener outlives this call, so it holds Refs and tests them when it runs. The small
    // tolerance accepts a list that settles a hair above position 0.
    list->AddEndDragListener([self, ref, world] {
      if (!self || !ref || ref->verticalNormalizedPosition() > 0.001f) return;
      engine::Debug::Log("到底了...");
      if (world) self->WorldRankings();
    });
  }
}

void RankingsDlg::InitInfo() {
  // Must change before WorldRankings below captures it: a reply still under way from the previous
  // opening then carries an older number and is dropped.
  ++opening_;
  if (!objRankItem.empty())
    Refresh();
  else
    CreateItem();
  YesNull = false;
  // Clearing before FillWorld hides the previous opening's world rows and turns on the NoWorld
  // notice. It also makes the request at the end of this method start from a count of 0.
  _rankData.clear();
  FillWorld();
  if (engine::GameObject* t = RankItem.get()) t->SetActive(false);

  GameContext& ctx = GameContext::Of(*this);
  GameData& store = ctx.store();
  const int s = store.Get(save_keys::maxScore);
  const int p = level_badge::DecimalOr(store.Get(save_keys::myrankIndex), 0);
  if (engine::Text* t = NickName.get()) t->text = store.Get(save_keys::nickName);
  if (engine::Text* t = Score.get()) t->text = std::to_string(s) + "超越";
  if (engine::Image* a = AvatarID.get(); a && !AvatarImage.empty())
    a->sprite = AvatarImage[static_cast<size_t>(level_badge::AvatarIndex(store.Get(save_keys::avatarID),
                                                                         static_cast<int>(AvatarImage.size())))];
  if (engine::Text* t = RankIndex.get()) t->text = std::to_string(p);
  const engine::Color c = PlaceColour(myColo, p);
  for (engine::Text* t : {NickName.get(), Score.get(), RankIndex.get()})
    if (t) t->color = c;
  LevelConfig* table = ctx.config() ? ctx.config()->LevelConfig().get() : nullptr;
  // The table may be null here when there is no config; the level is still checked against
  // leveSprite before it is used as an index.
  const int level = level_badge::LevelOf(table, static_cast<int>(leveSprite.size()), s);
  if (engine::Image* b = leveImage.get(); b && static_cast<size_t>(level) < leveSprite.size())
    b->sprite = leveSprite[static_cast<size_t>(level)];

  ShowWorld(false);
  StartCoroutine(Move());
  WorldRankings();
}

void RankingsDlg::CreateItem() {
  UserData* profile = GameContext::Of(*this).profile();
  _rankData2 = profile ? profile->localRankData() : std::vector<rankData>{};
  // With an empty ranking no row is made, so objRankItem stays empty and the next opening comes
  // here again instead of going to Refresh.
  if (_rankData2.empty()) return;
  Fill(objRankItem, Content.get(), _rankData2, true);
}

void RankingsDlg::Refresh() {
  UserData* profile = GameContext::Of(*this).profile();
  _rankData2 = profile ? profile->localRankData() : std::vector<rankData>{};
  Fill(objRankItem, Content.get(), _rankData2, true);
}

// Existing rows are reused in place and new ones are cloned from the template just for the missing
// tail. If the template or content is missing, or a clone fails, the loop stops early and the rows
// already made stay filled.
void RankingsDlg::Fill(std::vector<engine::Ref<::RankItem>>& items, engine::RectTransform* content,
                       const std::vector<rankData>& rows, bool local) {
  engine::GameObject* templ = RankItem.get();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i >= items.size()) {
      // The ranking grew since the rows were made (or this is the first opening).
      if (!templ || !content) break;
      engine::GameObject* copy = engine::InstantiateAny(*templ, &content->transform());
      if (!copy) break;
      copy->name = std::to_string(i + 1);
      copy->transform().SetLocalScale({1, 1, 1});
      // Stored even if the copy has no RankItem component, because items must stay aligned with
      // rows by index; the null check below skips such an entry.
      items.emplace_back(copy->GetComponent<::RankItem>());
    }
    ::RankItem* item = items[i].get();
    if (!item) continue;
    item->gameObject().SetActive(true);
    // Half a spacing puts the row in the middle of its slot: with a spacing of 70, row 0 is at -35
    // and row 1 at -105.
    item->transform().SetLocalPosition({0, -rowSpacing * (static_cast<float>(i) + 0.5f), 0});
    item->InitInfo(rows[i], static_cast<int>(i) + 1, local);
  }
  // A ranking with fewer rows than were made: the rows past its end are not shown.
  for (size_t i = rows.size(); i < items.size(); ++i)
    if (::RankItem* item = items[i].get()) item->gameObject().SetActive(false);
  // Move relies on this height to find how far the list may scroll; 140 rows at 70 give 9800.
  if (content) content->sizeDelta.y = rowSpacing * static_cast<float>(rows.size());
}

void RankingsDlg::FillWorld() {
  Fill(worldItems, WorldContent.get(), _rankData, false);
  if (engine::GameObject* n = NoWorld.get()) n->SetActive(_rankData.empty());
}

engine::Routine RankingsDlg::Move() {
  co_await engine::WaitForSeconds{0.1f};
  const int p = level_badge::DecimalOr(GameContext::Of(*this).store().Get(save_keys::myrankIndex), 0);
  const int k = p / 10;
  // Scrolls by whole tens of rows. Place 37 gives k = 3 and y = 2100, which puts place 31 at the
  // top; places below 20 leave the list at its start. The limit below is content height minus view
  // height: with 9800 and a view of 1000, place 139 asks for 9100 and gets 8800. A list shorter
  // than its view gives 0 instead of a negative offset.
  float y = k == 0 || k == 1 ? 0.0f : static_cast<float>(k) * 10.0f * rowSpacing;
  engine::RectTransform* c = Content.get();
  if (!c) co_return;
  // Never past the end of the list: the last places stay in view (a place in the last ten
  // would otherwise scroll every row out of it).
  if (engine::ScrollRect* list = LocalList.get())
    if (auto* view = list->gameObject().GetComponent<engine::RectTransform>())
      y = std::min(y, std::max(0.0f, c->sizeDelta.y - view->rect().height));
  c->anchoredPosition.y = 0;  // a drag moved the list by its anchored position
  c->transform().SetLocalPosition({0, y, 0});
}

// The list that is switched off keeps its rows, and LateUpdate skips it until its tab is chosen
// again.
void RankingsDlg::ShowWorld(bool world) {
  if (engine::ScrollRect* l = LocalList.get()) l->gameObject().SetActive(!world);
  if (engine::ScrollRect* w = WorldList.get()) w->gameObject().SetActive(world);
  if (engine::GameObject* o = LocalTabOn.get()) o->SetActive(!world);
  if (engine::GameObject* o = WorldTabOn.get()) o->SetActive(world);
}

void RankingsDlg::LeveBtn() {
  GameContext& ctx = GameContext::Of(*this);
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  if (UI* ui = ctx.ui())
    if (engine::GameObject* card = ui->LeveInfoDlg.get()) card->SetActive(true);
}

void RankingsDlg::WorldRankings() {
  if (_rankData.size() >= kMaxWorldRows || YesNull) return;
  RankingClient* client = GameContext::Of(*this).ranking();
  if (!client) return;
  engine::Ref<RankingsDlg> self(this);
  const int opening = opening_;
  // The number of rows already held goes with the request, 0 on opening. The reply comes through a
  // callback, so it checks that the dialog still exists and is in the same opening.
  client->WorldRankings(static_cast<int>(_rankData.size()), [self, opening](const RankingClient::WorldRows& page) {
    if (self && self->opening_ == opening) self->RankingsReciver(page);
  });
}

void RankingsDlg::RankingsReciver(const RankingClient::WorldRows& page) {
  if (!page.ok) return;  // the client has logged the failure
  // The end mark stops further requests until InitInfo clears YesNull. Rows already received stay
  // on show.
  if (page.end) {
    YesNull = true;
    return;
  }
  for (const ranking::WorldRow& r : page.rows) {
    // With 95 rows held and 10 arriving, the first five are kept.
    if (_rankData.size() >= kMaxWorldRows) break;
    _rankData.push_back({r.rankIndex, r.avatarID, r.nickName, r.score});
  }
  FillWorld();
}

bool RankingsDlg::OnUIEvent(std::string_view method, engine::GameObject& sender) {
  if (method == "LeveBtn") {
    LeveBtn();
    return true;
  }
  if (method == "onBtnLisenter") {
    onBtnLisenter(sender);
    return true;
  }
  return false;
}

void RankingsDlg::onBtnLisenter(engine::GameObject& btn) {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
  // The tabs are told apart by object name; a button with another name just plays the click.
  if (btn.name == "LocalTab") ShowWorld(false);
  else if (btn.name == "WorldTab") ShowWorld(true);
}

void RankingsDlg::LateUpdate() {
  // The list draws no clip of its own: rows outside its view are not drawn or pressed.
  for (engine::ScrollRect* list : {LocalList.get(), WorldList.get()}) {
    if (!list || !list->gameObject().activeInHierarchy()) continue;
    auto* view = list->gameObject().GetComponent<engine::RectTransform>();
    if (!view) continue;
    const engine::Rect v = view->screenRect();
    const auto& items = list == LocalList.get() ? objRankItem : worldItems;
    for (const auto& ref : items) {
      ::RankItem* item = ref.get();
      if (!item || !item->gameObject().activeSelf()) continue;
      auto* r = item->gameObject().GetComponent<engine::RectTransform>();
      auto* g = item->gameObject().GetComponent<engine::CanvasGroup>();
      if (!r || !g) continue;
      const engine::Rect rr = r->screenRect();
      // A row must fit entirely, give or take one unit, so a row cut by the view's edge is hidden
      // whole.
      const bool inside = rr.y >= v.y - 1 && rr.y + rr.height <= v.y + v.height + 1;
      // Visibility goes through the CanvasGroup because the active flag already marks rows past
      // the end of the ranking. A row switched off here would be skipped by the activeSelf test
      // above and would not come back when scrolled into view.
      g->alpha = inside ? 1.0f : 0.0f;
      g->blocksRaycasts = inside;
    }
  }
}
