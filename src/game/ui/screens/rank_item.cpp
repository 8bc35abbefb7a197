/*
 * Fills one ranking row from a rankData record, its place and the saved place of the player.
 * InitInfo looks up the badge and avatar, writes the texts, colours them by place and sets the
 * highlight; a missing label or image is passed over, so a partly wired row still shows the rest.
 */
#include "game/ui/screens/rank_item.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/ui/screens/level_badge.h"

ROLLRUN_COMPONENT(RankItem);

engine::Color PlaceColour(const std::vector<engine::Color>& colours, int place) {
  // Place 2 uses entry 1; place 7, and also 0 or a negative place, uses entry 3.
  size_t i = place >= 1 && place <= 3 ? static_cast<size_t>(place - 1) : 3;
  return i < colours.size() ? colours[i] : engine::Color::white();
}

void RankItem::Reflect(engine::FieldVisitor& v) {
  v.Field("AvatarImage", AvatarImage);
  v.Field("RankIndex", RankIndex);
  v.Field("NickName", NickName);
  v.Field("Score", Score);
  v.Field("AvatarID", AvatarID);
  v.Field("textColor", textColor);
  v.Field("Bg", Bg);
  v.Field("leveSprite", leveSprite);
  v.Field("leveImage", leveImage);
  v.Field("myrankIndex", myrankIndex);
}

void RankItem::InitInfo(const rankData& data, int value, bool local) {
  GameContext& ctx = GameContext::Of(*this);
  LevelConfig* table = ctx.config() ? ctx.config()->LevelConfig().get() : nullptr;
  const int level = level_badge::LevelOf(table, static_cast<int>(leveSprite.size()), data.score);
  if (engine::Image* b = leveImage.get(); b && static_cast<size_t>(level) < leveSprite.size())
    b->sprite = leveSprite[static_cast<size_t>(level)];
  if (engine::Text* t = RankIndex.get()) t->text = std::to_string(value);
  if (engine::Text* t = NickName.get()) t->text = data.nickName;
  if (engine::Text* t = Score.get()) t->text = std::to_string(data.score) + "超越";
  // The empty list is ruled out first, because AvatarIndex works from the list's size and its
  // result is used as an index directly.
  if (engine::Image* a = AvatarID.get(); a && !AvatarImage.empty())
    a->sprite = AvatarImage[static_cast<size_t>(level_badge::AvatarIndex(data.avatarID, static_cast<int>(AvatarImage.size())))];
  const engine::Color c = PlaceColour(textColor, value);
  for (engine::Text* t : {RankIndex.get(), NickName.get(), Score.get()})
    if (t) t->color = c;
  // The saved place is stored as text. Places count from 1, so a result of 0 highlights no row.
  myrankIndex = level_badge::DecimalOr(ctx.store().Get(save_keys::myrankIndex), 0);
  // Set either way, so a row filled again loses an earlier highlight.
  if (engine::GameObject* bg = Bg.get()) bg->SetActive(local && myrankIndex == value);
}
