// The seven configuration tables. Each is a data asset loaded by path from
// assets/Config/<Name>.csv (ConfigTable::LoadAsset) and shared for the whole process.
// Look-ups go by record Index through GetInfo (config/abstract_config.h).
#pragma once
#include "game/save/save_keys.h"
#include "game/config/abstract_config.h"

class CheckpointConfig : public ConfigTable<CheckpointConfig, CheckpointInfo> {
 public:
  static constexpr const char* kKey = save_keys::CheckpointConfig.name.data();  // "CheckpointConfig"
  static constexpr const char* kListName = "_CheckpointInfo";
  std::vector<CheckpointInfo> _CheckpointInfo;
  std::vector<CheckpointInfo>& list() { return _CheckpointInfo; }
};

class IncreaseSpeedConfig : public ConfigTable<IncreaseSpeedConfig, IncreaseSpeedInfo> {
 public:
  static constexpr const char* kKey = save_keys::IncreaseSpeedConfig.name.data();  // "IncreaseSpeedConfig"
  static constexpr const char* kListName = "_IncreaseSpeedInfo";
  std::vector<IncreaseSpeedInfo> _IncreaseSpeedInfo;
  std::vector<IncreaseSpeedInfo>& list() { return _IncreaseSpeedInfo; }
};

class LevelConfig : public ConfigTable<LevelConfig, LevelInfo> {
 public:
  static constexpr const char* kKey = save_keys::LevelConfig.name.data();  // "LevelConfig"
  static constexpr const char* kListName = "_LevelInfo";
  std::vector<LevelInfo> _LevelInfo;
  std::vector<LevelInfo>& list() { return _LevelInfo; }
};

class LoginEveryDayConfig : public ConfigTable<LoginEveryDayConfig, LoginEveryDayInfo> {
 public:
  static constexpr const char* kKey = save_keys::LoginEveryDayConfig.name.data();  // "LoginEveryDayConfig"
  static constexpr const char* kListName = "_LoginEveryDayInfo";
  std::vector<LoginEveryDayInfo> _LoginEveryDayInfo;
  std::vector<LoginEveryDayInfo>& list() { return _LoginEveryDayInfo; }

  // Marks the day at list position `id` collected (an id outside the list changes
  // nothing), then SaveData.
  void SetInfo(int id);
  // Clears every day's Have and sets the store's "dayNmae2" + i to 1 for every list
  // position i (the key is spelt as the design has it), then SaveData. No Part calls it.
  void SetInfoSeven();
};

class RankingNameConfig : public ConfigTable<RankingNameConfig, RankingNameInfo> {
 public:
  static constexpr const char* kKey = save_keys::RankingNameConfig.name.data();  // "RankingNameConfig"
  static constexpr const char* kListName = "_RankingNameInfo";
  std::vector<RankingNameInfo> _RankingNameInfo;
  std::vector<RankingNameInfo>& list() { return _RankingNameInfo; }
};

class RoleConfig : public ConfigTable<RoleConfig, RoleInfo> {
 public:
  static constexpr const char* kKey = save_keys::RoleConfig.name.data();  // "RoleConfig"
  static constexpr const char* kListName = "_RoleConfigInfo";
  std::vector<RoleInfo> _RoleConfigInfo;
  std::vector<RoleInfo>& list() { return _RoleConfigInfo; }

  // Marks the skin at list position `id` owned (Have "1"; an id outside the list changes
  // nothing), then SaveData.
  void SetInfo(int id);
};

class TimeRewardConfig : public ConfigTable<TimeRewardConfig, TimeRewardInfo> {
 public:
  static constexpr const char* kKey = save_keys::TimeRewardConfig.name.data();  // "TimeRewardConfig"
  static constexpr const char* kListName = "_TimeRewardInfo";
  std::vector<TimeRewardInfo> _TimeRewardInfo;
  std::vector<TimeRewardInfo>& list() { return _TimeRewardInfo; }
};
