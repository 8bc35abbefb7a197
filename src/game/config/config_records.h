// The records of the seven configuration tables. Each is made from one row of
// text cells by Parse, column by column; Reflect lists the fields in their order, which is
// also the order of the members in the table's JSON form.
//
// Parse: an int cell that does not read as a decimal integer gives 0; string cells are
// taken unchanged; LoginEveryDayInfo's Have is true exactly when the cell is "True".
// A row needs kColumns cells; the importer checks that before calling Parse (and a short
// row handed to Parse reads its missing cells as empty).
#pragma once
#include <string>
#include <vector>

#include "engine/reflect.h"

using ConfigRow = std::vector<std::string>;

struct CheckpointInfo {
  static constexpr int kColumns = 3;
  static constexpr const char* kName = "CheckpointInfo";
  int Index = 0;
  int Number = 0;             // the level's length in metres
  std::string AlreadyPassed;  // read by no Part
  static CheckpointInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct IncreaseSpeedInfo {
  static constexpr int kColumns = 8;
  static constexpr const char* kName = "IncreaseSpeedInfo";
  int Index = 0;
  int PlayerSpeed = 0;          // the step's forward speed
  std::string JumpSpeed;        // decimal: the jump's rise per frame
  std::string Acceleration;     // decimal: the smaller, the higher the jump
  int Distance = 0;             // overtakes up to which the step runs, column 0 of speedId
  std::string TriggerDistance;  // whole number added to the obstacles' trigger distances
  int Distance1 = 0;            // the same for speedId 1
  int Distance2 = 0;            // the same for speedId 2
  static IncreaseSpeedInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct LevelInfo {
  static constexpr int kColumns = 3;
  static constexpr const char* kName = "LevelInfo";
  int Index = 0;
  std::string Name;  // the level's title
  int Score = 0;     // overtakes (best score) that reach the level
  static LevelInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct LoginEveryDayInfo {
  static constexpr int kColumns = 4;
  static constexpr const char* kName = "LoginEveryDayInfo";
  int Index = 0;      // the day, from 0
  std::string Type;   // "Player": a ball skin; anything else: diamonds
  int Number = 0;     // diamonds, or the skin id when Type is "Player"
  bool Have = false;  // collected
  static LoginEveryDayInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct RankingNameInfo {
  static constexpr int kColumns = 2;
  static constexpr const char* kName = "RankingNameInfo";
  int Index = 0;
  std::string Name;
  static RankingNameInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct RoleInfo {
  static constexpr int kColumns = 4;
  static constexpr const char* kName = "RoleInfo";
  int Index = 0;      // the skin id
  std::string Name;   // "Player" + id
  std::string Price;  // shown unchanged
  std::string Have;   // "1" owned, "0" not yet
  static RoleInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

struct TimeRewardInfo {
  static constexpr int kColumns = 3;
  static constexpr const char* kName = "TimeRewardInfo";
  int Index = 0;
  int Time = 0;    // the stage's length in seconds
  int Number = 0;  // the reward
  static TimeRewardInfo Parse(const ConfigRow& list);
  void Reflect(engine::FieldVisitor& v);
};

// A cell read as an int field: a decimal integer (blanks around it allowed), else 0.
int ConfigInt(const ConfigRow& list, size_t column);
const std::string& ConfigText(const ConfigRow& list, size_t column);
