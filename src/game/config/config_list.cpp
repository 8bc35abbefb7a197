/*
 * Connects the scene's configuration tables to its context and save store. Reflect fills the table
 * pointers from the scene set-up, or LoadStandardTables does so from fixed paths; Awake then binds
 * the list and moves each table to this scene's store, and OnDestroy unbinds it.
 */
#include "game/config/config_list.h"

#include "game/context/game_context.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(ConfigList);

void ConfigList::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.config.Bind(this);
  // The tables are shared assets; from now on they are kept in this scene's store.
  for (AbstractConfig* t : {static_cast<AbstractConfig*>(RoleConfig_.get()), static_cast<AbstractConfig*>(LoginEveryDayConfig_.get()),
                            static_cast<AbstractConfig*>(TimeRewardConfig_.get()), static_cast<AbstractConfig*>(IncreaseSpeedConfig_.get()),
                            static_cast<AbstractConfig*>(LevelConfig_.get()), static_cast<AbstractConfig*>(RankingNameConfig_.get()),
                            static_cast<AbstractConfig*>(CheckpointConfig_.get())})
    if (t && t->store != &ctx.store()) {
      // Set before the hook, which saves to or reads from this store. A table already in this
      // store is passed over, so its hook does not run again here.
      t->store = &ctx.store();
      // A table built from CSV text has no asset path: it gets the store but no load hook.
      if (!t->assetPath.empty()) t->OnLoad();  // an asset's load hook, now with its store
    }
}

void ConfigList::OnDestroy() {
  GameContext::Of(*this).config.Unbind(this);
}

void ConfigList::Reflect(engine::FieldVisitor& v) {
  v.Field("RoleConfig", RoleConfig_);
  v.Field("LoginEveryDayConfig", LoginEveryDayConfig_);
  v.Field("TimeRewardConfig", TimeRewardConfig_);
  v.Field("IncreaseSpeedConfig", IncreaseSpeedConfig_);
  v.Field("LevelConfig", LevelConfig_);
  v.Field("RankingNameConfig", RankingNameConfig_);
  v.Field("CheckpointConfig", CheckpointConfig_);
}

void ConfigList::LoadStandardTables(GameData* store) {
  // The leading :: is needed because the accessor of the same name hides the class. For a table
  // already cached, a null store leaves its current one in place.
  RoleConfig_ = ::RoleConfig::LoadAsset("Config/RoleConfig", store);
  LoginEveryDayConfig_ = ::LoginEveryDayConfig::LoadAsset("Config/LoginEveryDayConfig", store);
  TimeRewardConfig_ = ::TimeRewardConfig::LoadAsset("Config/TimeRewardConfig", store);
  IncreaseSpeedConfig_ = ::IncreaseSpeedConfig::LoadAsset("Config/IncreaseSpeedConfig", store);
  LevelConfig_ = ::LevelConfig::LoadAsset("Config/LevelConfig", store);
  RankingNameConfig_ = ::RankingNameConfig::LoadAsset("Config/RankingNameConfig", store);
  CheckpointConfig_ = ::CheckpointConfig::LoadAsset("Config/CheckpointConfig", store);
}
