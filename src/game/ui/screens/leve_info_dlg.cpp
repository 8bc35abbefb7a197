/*
 * Fills the player's level card from the store and the level table. Initi does all the work at
 * each showing: it finds the level of the best score through level_badge, and that number then
 * picks the badge, the title, the score to reach and the marked row. Missing widgets are skipped,
 * and a missing table row reads as a score of 0 and an empty title.
 */
#include "game/ui/screens/leve_info_dlg.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/ui/screens/level_badge.h"

ROLLRUN_COMPONENT(LeveInfoDlg);

void LeveInfoDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("head", head);
  v.Field("Name", Name);
  v.Field("leve", leve);
  v.Field("leveImage", leveImage);
  v.Field("LvScore", LvScore);
  v.Field("LvSlider", LvSlider);
  v.Field("lvImageList", lvImageList);
  v.Field("headImageList", headImageList);
  v.Field("NumList", NumList);
  v.Field("currentMarks", currentMarks);
}

void LeveInfoDlg::Initi() {
  GameContext& ctx = GameContext::Of(*this);
  GameData& store = ctx.store();
  LevelConfig* table = ctx.config() ? ctx.config()->LevelConfig().get() : nullptr;
  auto score = [&](int i) {
    const LevelInfo* row = table ? table->GetInfo(i) : nullptr;
    return row ? row->Score : 0;
  };

  if (engine::Text* t = Name.get()) t->text = store.Get(save_keys::nickName);
  const int avatar = level_badge::AvatarIndex(store.Get(save_keys::avatarID), static_cast<int>(headImageList.size()));
  // AvatarIndex gives a number below the count or 0, so an empty list is the one case left to rule
  // out.
  if (engine::Image* h = head.get(); h && !headImageList.empty()) h->sprite = headImageList[static_cast<size_t>(avatar)];

  const int s = store.Get(save_keys::maxScore);
  const int n = level_badge::LevelOf(table, static_cast<int>(lvImageList.size()), s);
  // LevelOf can answer 6 even when there are fewer badges, so the index is checked here.
  if (engine::Image* b = leveImage.get(); b && static_cast<size_t>(n) < lvImageList.size())
    b->sprite = lvImageList[static_cast<size_t>(n)];
  const int top = score(n);
  if (engine::Text* t = LvScore.get()) t->text = "(" + std::to_string(s) + "/" + std::to_string(top) + ")";
  if (engine::Text* t = leve.get()) {
    const LevelInfo* row = table ? table->GetInfo(n) : nullptr;
    t->text = row ? row->Name : "";
  }
  if (engine::Slider* sl = LvSlider.get()) {
    // A level row with no score of its own (a damaged table) shows a full bar instead of
    // dividing by 0.
    float value = 1;
    // A best score of 50 with 200 to reach fills a quarter of the bar. Level 6 has no next level
    // and keeps the full bar.
    if (n < 6 && top > 0) value = std::min(1.0f, static_cast<float>(s) / static_cast<float>(top));
    sl->SetValue(value);
  }

  // Each range starts at the score of the row before: with scores 20 and 50 in rows 0 and 1, the
  // second text runs from 20 to 50. The seventh has its lower bound as fixed text, so it does not
  // follow a change in the table.
  for (size_t k = 0; k < NumList.size(); ++k) {
    engine::Text* t = NumList[k].get();
    if (!t) continue;
    const int i = static_cast<int>(k);
    if (k == 0) t->text = "0超越~" + std::to_string(score(0)) + "超越";
    else if (k == 6) t->text = "260超越~";
    else t->text = std::to_string(score(i - 1)) + "超越~" + std::to_string(score(i)) + "超越";
  }
  for (size_t k = 0; k < currentMarks.size(); ++k)
    if (engine::GameObject* m = currentMarks[k].get()) m->SetActive(static_cast<int>(k) == n);
}

void LeveInfoDlg::CloseBtn() {
  if (GameAudio* a = GameContext::Of(*this).audio()) a->PlayAudioEffect("Btn");
  gameObject().SetActive(false);
}

bool LeveInfoDlg::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method != "CloseBtn") return false;
  CloseBtn();
  return true;
}
