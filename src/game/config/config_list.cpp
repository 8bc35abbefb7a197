#include "game/config/config_list.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(ConfigList);

void ConfigList::Awake() { Instance = this; }

void ConfigList::OnDestroy() {
  if (Instance == this) Instance = nullptr;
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

void ConfigList::LoadStandardTables() {
  RoleConfig = ::RoleConfig::LoadAsset("Config/RoleConfig");
  LoginEveryDayConfig = ::LoginEveryDayConfig::LoadAsset("Config/LoginEveryDayConfig");
  TimeRewardConfig = ::TimeRewardConfig::LoadAsset("Config/TimeRewardConfig");
  IncreaseSpeedConfig = ::IncreaseSpeedConfig::LoadAsset("Config/IncreaseSpeedConfig");
  LevelConfig = ::LevelConfig::LoadAsset("Config/LevelConfig");
  RankingNameConfig = ::RankingNameConfig::LoadAsset("Config/RankingNameConfig");
  CheckpointConfig = ::CheckpointConfig::LoadAsset("Config/CheckpointConfig");
}
