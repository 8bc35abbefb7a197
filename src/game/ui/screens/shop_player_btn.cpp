/*
 * Runs one skin card: its look, what a press on it does, and the videos that unlock a premium
 * skin. Info binds the card to a role row; after that a press either puts an owned skin in use or
 * previews a locked one and, for skins 48..59, asks for a video. Each finished video goes through
 * mVideoAdBack, and the last one leads to UnlockPlayer, the popup and ShowOk. The cards share the
 * shop's id2, the last card handled, which decides whether the showcase entrance plays again.
 */
#include "game/ui/screens/shop_player_btn.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/save/save_keys.h"
#include "game/save/user_data.h"
#include "game/ui/screens/rotary_table.h"
#include "game/ui/screens/shop_dlg.h"
#include "game/ui/screens/shop_pages.h"

ROLLRUN_COMPONENT(ShopPlayerBtn);

using engine::GameObject;

namespace {
void SetActive(const engine::Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
bool Shown(const engine::Ref<GameObject>& o) { return o && o->activeSelf(); }
void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (engine::Text* x = t.get()) x->text = std::move(s);
}
// Null when the config or its table is absent or `i` is out of range; the callers then fall back
// to defaults.
const RoleInfo* Row(GameContext& ctx, int i) {
  ConfigList* c = ctx.config();
  if (!c || !c->RoleConfig()) return nullptr;
  auto& rows = c->RoleConfig()->list();
  return i >= 0 && static_cast<size_t>(i) < rows.size() ? &rows[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

void AdHavePlayer::Reflect(engine::FieldVisitor& v) {
  v.Field("AdPlayer", AdPlayer);
  v.Field("HaveAdNum", HaveAdNum);
  v.Field("AllAdNum", AllAdNum);
}

void ShopPlayerBtn::Reflect(engine::FieldVisitor& v) {
  v.Field("id", id);
  v.Field("PlayerName", PlayerName);
  v.Field("Price", Price);
  v.Field("Player", Player);
  v.Field("Cude", Cude);
  v.Field("unlocked", unlocked);
  v.Field("locked", locked);
  v.Field("RotateCode", RotateCode);
  v.Field("RotatePlayer", RotatePlayer);
  v.Field("SelectOk", SelectOk);
  v.Field("PriceObj", PriceObj);
  v.Field("PriceText", PriceText);
  v.Field("Diamond", Diamond);
  v.Field("Have2", Have2);
  v.Field("adHavePlayer", adHavePlayer);
  v.Field("animPlay", animPlay);
  v.Field("shop", shop);
}

// Looks only at the save. A skin the role table marks as had is answered by HaveInTable, and a
// press treats the two cases differently.
bool ShopPlayerBtn::Owned() const {
  return GameContext::Of(*this).store().Get(save_keys::Player, id) == 1;
}

bool ShopPlayerBtn::HaveInTable() const {
  const RoleInfo* r = Row(GameContext::Of(*this), id);
  return r && r->Have == "1";
}

bool ShopPlayerBtn::lockedLook() const { return Shown(locked); }

// Changes only what is displayed and RotatePlayer; ownership itself is not written here.
void ShopPlayerBtn::OwnedLook() {
  SetActive(Player, true);
  SetActive(Cude, false);
  SetActive(locked, false);
  SetActive(Diamond, false);
  SetActive(unlocked, true);
  SetActive(PriceObj, false);
  SetActive(adHavePlayer.AdPlayer, false);
  RotatePlayer = GameContext::Of(*this).store().Get(save_keys::NowPlayer) == PlayerName;
}

void ShopPlayerBtn::LockedLook() {
  SetActive(Cude, false);
  SetActive(locked, true);
  SetActive(Diamond, true);
  SetActive(unlocked, false);
  SetActive(PriceObj, false);
}

void ShopPlayerBtn::Info(int i) {
  GameContext& ctx = GameContext::Of(*this);
  const RoleInfo* r = Row(ctx, i);
  // The row's Index becomes the card's id and may differ from the row number; saves, icon and
  // video count all use the id. Without a row the number itself is used, with a made-up name and a
  // price of 0.
  id = r ? r->Index : i;
  PlayerName = r ? r->Name : "Player" + std::to_string(i);
  Price = r ? r->Price : "0";
  SetText(PriceText, Price);
  SetText(Have2, r ? r->Have : "0");
  if (GameObject* ball = Player.get())
    if (auto* img = ball->GetComponent<engine::Image>()) img->sprite = shop_pages::kIconPrefix + std::to_string(id);
  if (r && r->Have == "1") {
    OwnedLook();
  } else if (Owned()) {
    OwnedLook();
    if (UiController* ui = ctx.uiController()) ui->SetDiamondsText(std::to_string(ctx.store().Get(save_keys::DiamondsNum)));
  } else {
    // Neither the table nor the save gives the skin, so the card is locked, with a video count if
    // one can be offered.
    LockedLook();
    ShowAdHavePlayer(id);
  }
  SetActive(SelectOk, true);
}

void ShopPlayerBtn::OnEnable() {
  ShowInfo();
  // Runs after the owned look, so the mark of the skin in use is settled last.
  MarkInUse();
}

// Only moves a card toward the owned look, picking up a skin gained while the card was hidden. A
// locked card keeps the look Info gave it.
void ShopPlayerBtn::ShowInfo() {
  if (PlayerName.empty()) return;
  if (Owned()) OwnedLook();
}

void ShopPlayerBtn::ShowAdHavePlayer(int skin) {
  if (skin < 48) {
    SetActive(adHavePlayer.AdPlayer, false);
    return;
  }
  ShopDlg* s = shop.get();
  // Offered just for 48..59, and only if a video is ready at this moment. Skin 53 with one video
  // watched shows 1 of 2.
  const bool offer = skin <= 59 && s && s->videoAvailable();
  SetActive(adHavePlayer.AdPlayer, offer);
  if (!offer) return;
  SetText(adHavePlayer.HaveAdNum, std::to_string(GameContext::Of(*this).store().Get(save_keys::HaveAdNum, skin)));
  SetText(adHavePlayer.AllAdNum, std::to_string(shop_pages::VideosNeeded(skin)));
}

bool ShopPlayerBtn::OnUIEvent(std::string_view method, GameObject&) {
  if (method != "BtnClick") return false;
  BtnClick();
  return true;
}

// Both keys are stored before the profile is refreshed, so it never sees the new name with the old
// number. Nothing is flushed here.
void ShopPlayerBtn::MakeInUse() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.store().Set(save_keys::NowPlayer, PlayerName);
  ctx.store().Set(save_keys::NowMaterialID, id);
  if (UserData* p = ctx.profile()) p->Refresh();
}

void ShopPlayerBtn::BtnClick() {
  ShopDlg* s = shop.get();
  // The marquee is showing a purchase: the cards wait until it has landed.
  if (s && s->spinning()) return;
  GameContext& ctx = GameContext::Of(*this);
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  if (Owned()) {
    ShowOk();
    MakeInUse();
    if (s) s->PlayAnim(true);
    return;
  }
  ctx.store().Set(save_keys::randomPlayer, 0);
  if (HaveInTable()) {
    MakeInUse();
    // Pressing the same card twice in a row does not replay the entrance.
    animPlay = !s || id != s->id2;
    if (s) s->PlayAnim(animPlay);
  } else if (s && s->videoAvailable()) {
    // For a premium skin one press both requests a video and previews the skin below.
    if (id >= 48 && id <= 59) HaveAdNumAdd();
    animPlay = id != s->id2;
    // Stops the ball before the preview; ShowSkin sets it turning again.
    s->rotateBool = false;
    s->PlayAnim2(id, animPlay);
  }
  // Updated last, because the comparisons above need the previous card.
  if (s) s->id2 = id;
}

void ShopPlayerBtn::HaveAdNumAdd() {
  DeviceBridge* device = GameContext::Of(*this).device();
  if (!device) return;
  // The card may be gone when the video ends, so the callback tests a Ref first.
  engine::Ref<ShopPlayerBtn> self(this);
  device->ShowAdOrbo("Video", 4, [self] {
    if (self) self->mVideoAdBack();
  });
}

// Counts one finished video. Skin 53 needs two: the first raises the count from 0 to 1, saves it
// and updates the text; the second makes 1 + 1 = 2 and unlocks. A skin that needs one video
// unlocks directly and its count is never written.
void ShopPlayerBtn::mVideoAdBack() {
  GameContext& ctx = GameContext::Of(*this);
  if (Owned()) return;  // a late second completion pays nothing more
  const int c = ctx.store().Get(save_keys::HaveAdNum, id);
  const int needed = shop_pages::VideosNeeded(id);
  if (needed > 1) ctx.store().Set(save_keys::HaveAdNum, id, c + 1);
  if (c + 1 >= needed) {
    UnlockPlayer();
    return;
  }
  ctx.FlushNow();
  SetText(adHavePlayer.HaveAdNum, std::to_string(c + 1));
}

void ShopPlayerBtn::UnlockPlayer() {
  GameContext& ctx = GameContext::Of(*this);
  if (ConfigList* c = ctx.config(); c && c->RoleConfig()) c->RoleConfig()->SetInfo(id);
  // Owned from the moment the last video is watched, in the same write as its count; the
  // popup only announces it.
  ctx.store().Set(save_keys::Player, id, 1);
  ctx.FlushNow();
  if (UserData* p = ctx.profile()) p->SetType("Player");
  engine::Ref<ShopPlayerBtn> self(this);
  auto after = [self] {
    if (self) self->AddPlayerBack();
  };
  if (ShopDlg* s = shop.get())
    s->AnnounceNewSkin(after);
  else
    after();
}

void ShopPlayerBtn::AddPlayerBack() {
  ShowOk();
  // Recounts the shop's totals, which now include this skin.
  if (ShopDlg* s = shop.get()) s->Refresh();
}

// Puts the skin in use and refreshes card and shop to match. It also writes the skin as owned, so
// it must be called only for a skin the player already has.
void ShopPlayerBtn::ShowOk() {
  GameContext& ctx = GameContext::Of(*this);
  ShopDlg* s = shop.get();
  OwnedLook();
  RotatePlayer = true;
  RotateCode = false;
  SetActive(PriceObj, false);
  // Has to precede PlayAnim and ChangeColour, which take the skin in use from the profile.
  MakeInUse();
  if (s) s->PlayAnim(true);
  ctx.store().Set(save_keys::Player, id, 1);
  // Also carries the two keys that MakeInUse has just set.
  ctx.FlushNow();
  if (s) s->ChangeColour();
  if (UiController* ui = ctx.uiController()) ui->SetDiamondsText(std::to_string(ctx.store().Get(save_keys::DiamondsNum)));
  if (DeviceBridge* device = ctx.device()) device->UMStatisticsBtn(id + 1, "球" + std::to_string(id + 1));
  if (s) {
    animPlay = id != s->id2;
    s->PlayAnim(animPlay);
    s->id2 = id;
  }
}

void ShopPlayerBtn::Update() {
  if (RotateCode)
    if (GameObject* c = Cude.get()) c->transform().Rotate({0, 0, 1});
  ShopDlg* s = shop.get();
  // The card's ball turns if its owned marker is shown or if it was the last card handled, so a
  // previewed locked skin turns too.
  if (GameObject* ball = Player.get(); ball && (Shown(unlocked) || (s && s->id2 == id)))
    ball->transform().Rotate({0, 0, -2});
  // Repeated on each update, so when another card is put in use this one drops its mark without
  // being told.
  MarkInUse();
}

void ShopPlayerBtn::MarkInUse() {
  UserData* p = GameContext::Of(*this).profile();
  // The match is by name, so role names must be unique for a single card to be marked. Failing it
  // removes only the mark and leaves the locked or owned look alone.
  if (p && p->NowPlayer() == PlayerName && p->randomPlayer() == 0) {
    SetActive(SelectOk, true);
    SetActive(unlocked, true);
    SetActive(locked, false);
    SetActive(PriceObj, false);
  } else {
    SetActive(SelectOk, false);
    RotatePlayer = false;
  }
}
