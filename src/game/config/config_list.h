// ConfigList: the scene component that holds the seven configuration tables
// and binds itself as its scene context's config() when it wakes. The scene set-up names the
// table assets by path:
//   {"type": "ConfigList", "RoleConfig": "Config/RoleConfig", ...}
// Loading an asset runs its load hook, which writes the table's JSON form into the store.
#pragma once
#include <memory>

#include "engine/component.h"
#include "game/config/config_tables.h"

class GameData;

class ConfigList : public engine::Behaviour {
 public:

  // In the design's field order.
  std::shared_ptr<::RoleConfig> RoleConfig;
  std::shared_ptr<::LoginEveryDayConfig> LoginEveryDayConfig;
  std::shared_ptr<::TimeRewardConfig> TimeRewardConfig;
  std::shared_ptr<::IncreaseSpeedConfig> IncreaseSpeedConfig;
  std::shared_ptr<::LevelConfig> LevelConfig;
  std::shared_ptr<::RankingNameConfig> RankingNameConfig;
  std::shared_ptr<::CheckpointConfig> CheckpointConfig;

  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

  // Loads each table from its standard path (assets/Config/<Name>.csv); the scene set-up
  // normally does this through the fields above.
  void LoadStandardTables(GameData* store = nullptr);
};
