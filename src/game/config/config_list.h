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
  // The tables, in the design's field order (null while the scene set-up names none).
  const std::shared_ptr<::RoleConfig>& RoleConfig() const { return RoleConfig_; }
  const std::shared_ptr<::LoginEveryDayConfig>& LoginEveryDayConfig() const { return LoginEveryDayConfig_; }
  const std::shared_ptr<::TimeRewardConfig>& TimeRewardConfig() const { return TimeRewardConfig_; }
  const std::shared_ptr<::IncreaseSpeedConfig>& IncreaseSpeedConfig() const { return IncreaseSpeedConfig_; }
  const std::shared_ptr<::LevelConfig>& LevelConfig() const { return LevelConfig_; }
  const std::shared_ptr<::RankingNameConfig>& RankingNameConfig() const { return RankingNameConfig_; }
  const std::shared_ptr<::CheckpointConfig>& CheckpointConfig() const { return CheckpointConfig_; }
  // A table made elsewhere (a test's CSV); kept in no store unless it has one.
  void SetIncreaseSpeedConfig(std::shared_ptr<::IncreaseSpeedConfig> t) { IncreaseSpeedConfig_ = std::move(t); }
  void SetCheckpointConfig(std::shared_ptr<::CheckpointConfig> t) { CheckpointConfig_ = std::move(t); }

  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

  // Loads each table from its standard path (assets/Config/<Name>.csv); the scene set-up
  // normally does this through the fields above.
  void LoadStandardTables(GameData* store = nullptr);

 private:
  std::shared_ptr<::RoleConfig> RoleConfig_;
  std::shared_ptr<::LoginEveryDayConfig> LoginEveryDayConfig_;
  std::shared_ptr<::TimeRewardConfig> TimeRewardConfig_;
  std::shared_ptr<::IncreaseSpeedConfig> IncreaseSpeedConfig_;
  std::shared_ptr<::LevelConfig> LevelConfig_;
  std::shared_ptr<::RankingNameConfig> RankingNameConfig_;
  std::shared_ptr<::CheckpointConfig> CheckpointConfig_;
};
