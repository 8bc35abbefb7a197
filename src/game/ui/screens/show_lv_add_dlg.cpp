/*
 * Turns the stored best score into a level when the dialog opens and shows that level's name and
 * picture. Opening empties the local ranking, and closing empties it again and refills it between
 * the previous level's Score and this one's. maxLvScore links the two steps: at 0, as when no
 * config row is found, both leave the ranking alone.
 */
#include "game/ui/screens/show_lv_add_dlg.h"

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "game/ui/screens/result_dlg.h"

ROLLRUN_COMPONENT(ShowLvAddDlg);

void ShowLvAddDlg::Reflect(engine::FieldVisitor& v) {
  UIDlg::Reflect(v);
  v.Field("LvSpriteList", LvSpriteList);
  v.Field("LvImage", LvImage);
  v.Field("BG", BG);
  v.Field("Name", Name);
  v.Field("maxLvScore", maxLvScore);
  v.Field("index", index);
}

bool ShowLvAddDlg::OnUIEvent(std::string_view method, engine::GameObject&) {
  if (method != "BtnClose") return false;
  BtnClose();
  return true;
}

// Clears the stored text and the profile's ranking together, so neither keeps old rows.
void ShowLvAddDlg::EmptyRanking() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.store().Set(save_keys::localRankData, "");
  if (UserData* u = ctx.profile()) u->ClearLocalRanking();
}

void ShowLvAddDlg::OnEnable() {
  GameContext& ctx = GameContext::Of(*this);
  index = ResultDlg::LevelIndex(ctx, ctx.store().Get(save_keys::maxScore));
  ConfigList* config = ctx.config();
  const LevelInfo* row = config && config->LevelConfig() ? config->LevelConfig()->GetInfo(index) : nullptr;
  maxLvScore = row ? row->Score : 0;
  // An index outside the list keeps the old picture; a negative one becomes huge in the cast and
  // fails the same test.
  if (engine::Image* img = LvImage.get(); img && static_cast<size_t>(index) < LvSpriteList.size())
    img->sprite = LvSpriteList[static_cast<size_t>(index)];
  if (engine::Text* t = Name.get()) t->text = row ? row->Name : "";
  if (maxLvScore != 0) EmptyRanking();
}

void ShowLvAddDlg::Update() {
  if (engine::GameObject* bg = BG.get()) bg->transform().Rotate({0, 0, -2});
}

void ShowLvAddDlg::BtnClose() {
  GameContext& ctx = GameContext::Of(*this);
  if (maxLvScore != 0) {
    EmptyRanking();
    // The band's lower end stays 0 at the first level. With Scores 100 and 300 for levels 0 and 1,
    // index 1 gives 100 to 300 and index 0 gives 0 to 100.
    int low = 0;
    if (index > 0)
      if (ConfigList* c = ctx.config(); c && c->LevelConfig())
        if (const LevelInfo* prev = c->LevelConfig()->GetInfo(index - 1)) low = prev->Score;
    if (UserData* u = ctx.profile()) u->ChangeLocalRankData(low, maxLvScore);
  }
  if (GameAudio* a = ctx.audio()) a->PlayAudioEffect("Btn");
  gameObject().SetActive(false);
}
