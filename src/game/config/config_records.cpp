/*
 * Converts rows of text cells into typed records and lists each record's fields for visitors.
 * Parse reads cells by fixed column number through ConfigInt and ConfigText, while Reflect names
 * the fields in that same order. The two must stay in step, because the CSV header is checked
 * against Reflect but the cells are placed by Parse.
 */
#include "game/config/config_records.h"

#include <charconv>

int ConfigInt(const ConfigRow& list, size_t column) {
  if (column >= list.size()) return 0;
  std::string_view s = list[column];
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // from_chars accepts a minus sign but not a plus, so "+5" needs this to read as 5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole cell must be used up: "12a" gives 0, as do an empty cell and a number too large for
  // int.
  return (ec == std::errc() && end == s.data() + s.size()) ? v : 0;
}

const std::string& ConfigText(const ConfigRow& list, size_t column) {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  return column < list.size() ? list[column] : empty;
}

CheckpointInfo CheckpointInfo::Parse(const ConfigRow& list) {
  CheckpointInfo r;
  r.Index = ConfigInt(list, 0);
  r.Number = ConfigInt(list, 1);
  r.AlreadyPassed = ConfigText(list, 2);
  return r;
}
void CheckpointInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Number", Number);
  v.Field("AlreadyPassed", AlreadyPassed);
}

IncreaseSpeedInfo IncreaseSpeedInfo::Parse(const ConfigRow& list) {
  IncreaseSpeedInfo r;
  r.Index = ConfigInt(list, 0);
  r.PlayerSpeed = ConfigInt(list, 1);
  // Kept as text, so a malformed decimal is not noticed during import.
  r.JumpSpeed = ConfigText(list, 2);
  r.Acceleration = ConfigText(list, 3);
  r.Distance = ConfigInt(list, 4);
  // TriggerDistance sits between Distance and Distance1, so the three distances are columns 4, 6
  // and 7, not neighbours.
  r.TriggerDistance = ConfigText(list, 5);
  r.Distance1 = ConfigInt(list, 6);
  r.Distance2 = ConfigInt(list, 7);
  return r;
}
void IncreaseSpeedInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("PlayerSpeed", PlayerSpeed);
  v.Field("JumpSpeed", JumpSpeed);
  v.Field("Acceleration", Acceleration);
  v.Field("Distance", Distance);
  v.Field("TriggerDistance", TriggerDistance);
  v.Field("Distance1", Distance1);
  v.Field("Distance2", Distance2);
}

LevelInfo LevelInfo::Parse(const ConfigRow& list) {
  LevelInfo r;
  r.Index = ConfigInt(list, 0);
  r.Name = ConfigText(list, 1);
  r.Score = ConfigInt(list, 2);
  return r;
}
void LevelInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Name", Name);
  v.Field("Score", Score);
}

LoginEveryDayInfo LoginEveryDayInfo::Parse(const ConfigRow& list) {
  LoginEveryDayInfo r;
  r.Index = ConfigInt(list, 0);
  r.Type = ConfigText(list, 1);
  r.Number = ConfigInt(list, 2);
  // Case and blanks count: "true" and "True " both give false.
  r.Have = ConfigText(list, 3) == "True";
  return r;
}
void LoginEveryDayInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Type", Type);
  v.Field("Number", Number);
  // Stored as a JSON boolean, although the CSV cell is the word "True".
  v.Field("Have", Have);
}

RankingNameInfo RankingNameInfo::Parse(const ConfigRow& list) {
  RankingNameInfo r;
  r.Index = ConfigInt(list, 0);
  r.Name = ConfigText(list, 1);
  return r;
}
void RankingNameInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Name", Name);
}

RoleInfo RoleInfo::Parse(const ConfigRow& list) {
  RoleInfo r;
  r.Index = ConfigInt(list, 0);
  r.Name = ConfigText(list, 1);
  r.Price = ConfigText(list, 2);
  // Text here, unlike the Boolean Have of LoginEveryDayInfo, so the JSON form holds a string.
  r.Have = ConfigText(list, 3);
  return r;
}
void RoleInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Name", Name);
  v.Field("Price", Price);
  v.Field("Have", Have);
}

TimeRewardInfo TimeRewardInfo::Parse(const ConfigRow& list) {
  TimeRewardInfo r;
  // A row of 2, 60, 5 gives Index 2, Time 60 and Number 5.
  r.Index = ConfigInt(list, 0);
  r.Time = ConfigInt(list, 1);
  r.Number = ConfigInt(list, 2);
  return r;
}
void TimeRewardInfo::Reflect(engine::FieldVisitor& v) {
  v.Field("Index", Index);
  v.Field("Time", Time);
  v.Field("Number", Number);
}
