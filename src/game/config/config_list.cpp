#include "game/config/config_list.h"

#include "game/context/game_context.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(ConfigList);

void ConfigList::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.config.Bind(this);
  // The tables are shared assets; from now on they are kept in this scene's store.
  for (AbstractConfig* t : {static_cast<AbstractConfig*>(RoleConfig.get()), static_cast<AbstractConfig*>(LoginEveryDayConfig.get()),
                            static_cast<AbstractConfig*>(TimeRewardConfig.get()), static_cast<AbstractConfig*>(IncreaseSpeedConfig.get()),
                            static_cast<AbstractConfig*>(LevelConfig.get()), static_cast<AbstractConfig*>(RankingNameConfig.get()),
                            static_cast<AbstractConfig*>(CheckpointConfig.get())})
    if (t && t->store != &ctx.store()) {
      t->store = &ctx.store();
      if (!t->assetPath.empty()) t->OnLoad();  // an asset's load hook, now with its store
    }
}

void ConfigList::OnDestroy() {
  GameContext::Of(*this).config.Unbind(this);
}

void ConfigList::Reflect(engine::FieldVisitor& v) {
  v.Field("RoleConfig", RoleConfig);
  v.Field("LoginEveryDayConfig", LoginEveryDayConfig);
  v.Field("TimeRewardConfig", TimeRewardConfig);
  v.Field("IncreaseSpeedConfig", IncreaseSpeedConfig);
  v.Field("LevelConfig", LevelConfig);
  v.Field("RankingNameConfig", RankingNameConfig);
  v.Field("CheckpointConfig", CheckpointConfig);
}

void ConfigList::LoadStandardTables(GameData* store) {
  RoleConfig = ::RoleConfig::LoadAsset("Config/RoleConfig", store);
  LoginEveryDayConfig = ::LoginEveryDayConfig::LoadAsset("Config/LoginEveryDayConfig", store);
  TimeRewardConfig = ::TimeRewardConfig::LoadAsset("Config/TimeRewardConfig", store);
  IncreaseSpeedConfig = ::IncreaseSpeedConfig::LoadAsset("Config/IncreaseSpeedConfig", store);
  LevelConfig = ::LevelConfig::LoadAsset("Config/LevelConfig", store);
  RankingNameConfig = ::RankingNameConfig::LoadAsset("Config/RankingNameConfig", store);
  CheckpointConfig = ::CheckpointConfig::LoadAsset("Config/CheckpointConfig", store);
}
