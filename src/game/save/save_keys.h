// Every key of the save store, declared once: stored name, type, default and meaning.
// Game code reads and writes the store only through these (GameData::Get / Set), so a
// stored name is spelt in one place. The stored names are the design's and never change:
// existing stores load by them.
#pragma once
#include <string>
#include <string_view>

// Key objects are aggregates filled in the order name, default, meaning. The type of the default
// decides whether a key is an IntKey, a TextKey or a BoolKey. Both texts are views that own
// nothing, which suits the string literals used below because those live as long as the program.
template <class T>
struct SaveKey {
  std::string_view name;
  T defaultValue;
  std::string_view meaning;
};
using IntKey = SaveKey<int>;
using TextKey = SaveKey<std::string_view>;
using BoolKey = SaveKey<bool>;  // stored as the text "True" / "False"

// A numbered family of keys: the stored name is the prefix and the number ("Player3").
template <class T>
struct SaveKeyFamily {
  std::string_view prefix;
  // One default serves each number of the family, so its members cannot start from different
  // values.
  T defaultValue;
  std::string_view meaning;
  // Plain decimal without zero padding: prefix "Player" and n = 3 give "Player3". The result owns
  // its text, so a SaveKey built over it, which keeps only a view, must not outlive the string.
  std::string Name(int n) const { return std::string(prefix) + std::to_string(n); }
};
using IntKeyFamily = SaveKeyFamily<int>;
using BoolKeyFamily = SaveKeyFamily<bool>;

namespace save_keys {

// ---- integers ----
inline constexpr IntKey DiamondsNum{"DiamondsNum", 0, "the diamond balance"};
inline constexpr IntKey maxScore{"maxScore", 0, "the best endless score"};
// The default has to be 1: without a stored value the tables then come from the CSV and not from
// the table keys, whose own default is an empty text.
inline constexpr IntKey first{"first", 1, "1 until the tables were first saved: the tables then load from the CSV"};
// The sense is reversed in this switch and the two after it: the default 0 means on, so a new
// store starts with all three enabled.
inline constexpr IntKey Music{"Music", 0, "the music switch: 1 means off"};
inline constexpr IntKey Sound{"Sound", 0, "the sound-effects switch: 1 means off"};
inline constexpr IntKey Shock{"Shock", 0, "the vibration switch: 1 means off"};
inline constexpr IntKey NewSkyColor{"NewSkyColor", 0, "the chosen colour theme, 0..7"};
inline constexpr IntKey NowMaterialID{"NowMaterialID", 0, "the skin in use"};
inline constexpr IntKey randomPlayer{"randomPlayer", 0, "the skin the new-skin gift picked"};
inline constexpr IntKey EveryDayNumPlayer{"EveryDayNumPlayer", 0, "the skin offered today"};
// Day-of-year numbers start again at new year, so a later day can carry a smaller number, here and
// in NextDay.
inline constexpr IntKey DayTimeNum{"DayTimeNum", 0, "the day of the year of the last daily check"};
inline constexpr IntKey NextDay{"NextDay", 0, "the day of the year the next daily reset is due"};
inline constexpr IntKey NowTimeIndx{"NowTimeIndx", 0, "the timed reward's index"};
inline constexpr IntKey NoCheckpoint{"NoCheckpoint", 0, "levels played without passing"};
inline constexpr IntKey nowCheckpointNum{"nowCheckpointNum", 0, "the highest checkpoint level reached"};
inline constexpr IntKey adTimeNum{"adTimeNum", 0, "adverts left before the advert pause"};
inline constexpr IntKey endlessNum{"endlessNum", 0, "endless runs played"};
inline constexpr IntKey noFiveHundred{"noFiveHundred", 0, "runs in a row under 500"};
inline constexpr IntKey runTime{"runTime", 0, "runs played today"};
// None is -1 rather than 0, which leaves 0 free as the number of a real reward.
inline constexpr IntKey scoreReward{"scoreReward", -1, "the score reward last given, -1 none"};
inline constexpr IntKey speedId{"speedId", 0, "the speed step reached"};
inline constexpr IntKey pigNumDay{"pigNumDay", 0, "gold pigs taken today"};
inline constexpr IntKey pigNumWeek{"pigNumWeek", 0, "gold pigs taken this week"};
inline constexpr IntKey targetPigNumDay{"targetPigNumDay", 0, "today's gold-pig goal"};
inline constexpr IntKey targetPigNumWeek{"targetPigNumWeek", 0, "this week's gold-pig goal"};
inline constexpr IntKey weekDiamonds{"weekDiamonds", 0, "this week's diamond reward"};
// Since 0 means nothing is waiting, a score of 0 can never be marked as unsent.
inline constexpr IntKey unsentMaxScore{"unsentMaxScore", 0,
                                      "a best score the ranking service has not confirmed, 0 none; sent at the next start or run end"};
inline constexpr IntKeyFamily Player{"Player", 0, "1 when skin N is owned"};
inline constexpr IntKeyFamily dayNmae{"dayNmae", 0, "1 when day N of the log-in cycle was taken; days 0 to 8 go back to 0 after the seventh"};
inline constexpr IntKeyFamily HaveAdNum{"HaveAdNum", 0, "videos watched toward premium skin N"};
// These names lie in the number range of dayNmae: 20 there and 0 here both give "dayNmae20". Days
// 0 to 8 of dayNmae end at "dayNmae8" and stay clear, so that family must not grow to 20.
inline constexpr IntKeyFamily dayNmae2{"dayNmae2", 0, "1 when daily login day N is still to be taken"};

// ---- texts ----
inline constexpr TextKey NowPlayer{"NowPlayer", "", "the skin in use, \"Player\" + id"};
inline constexpr TextKey Lv{"Lv", "", "the level title"};
// This text flag and the two after it use lower-case "true" and "false", while a BoolKey is stored
// as "True" / "False". Turning one into a BoolKey would change the spelling that existing stores
// hold.
inline constexpr TextKey Teaching{"Teaching", "false", "\"true\" once the steering lesson was shown"};
inline constexpr TextKey fristControl{"fristControl", "false", "\"true\" once the first-control hint was shown"};
inline constexpr TextKey guideEndless{"guideEndless", "false", "\"true\" once the endless guide was shown"};
inline constexpr TextKey adShowTime{"adShowTime", "", "when the last interstitial advert was shown"};
inline constexpr TextKey firstTime{"firstTime", "", "the first start's date, empty before it"};
inline constexpr TextKey localRankData{"localRankData", "", "the local ranking, a JSON array of rows"};
inline constexpr TextKey myrankIndex{"myrankIndex", "", "the player's place in the local ranking"};
inline constexpr TextKey avatarID{"avatarID", "", "the player's avatar"};
inline constexpr TextKey nickName{"nickName", "", "the player's name"};
inline constexpr TextKey deviceID{"deviceID", "", "the device identifier the ranking knows"};
inline constexpr TextKey rankServerID{"rankServerID", "",
                                      "the ranking service's own id for the player (its log-in reply); never the store's key"};
inline constexpr TextKey ReceiveTime{"ReceiveTime", "", "when the last red packet was taken"};
// The yyyy-MM-dd form holds no comma, so splitting at commas gives back whole dates.
inline constexpr TextKey loginPaidDates{"loginPaidDates", "", "the dates (yyyy-MM-dd, comma-separated) whose log-in reward was paid in this cycle"};
inline constexpr TextKey ShowTime{"ShowTime", "", "\"false\" once the timed reward was reset"};

// ---- Booleans ----
inline constexpr BoolKey comment{"comment", false, "the rating prompt was answered"};
inline constexpr BoolKey dayBool{"dayBool", false, "today's gold-pig reward was taken"};
inline constexpr BoolKey weekBool{"weekBool", false, "this week's gold-pig reward was taken"};
inline constexpr BoolKey firstEndless{"firstEndless", false, "the endless mode was played once"};
// Shares its prefix with the plain dayBool key; the number keeps them apart, "dayBool0" to
// "dayBool3" against "dayBool".
inline constexpr BoolKeyFamily dayBoolN{"dayBool", false, "daily gold-pig goal N (0..3) was taken"};
inline constexpr BoolKey hideObj2{"hideObj2", false, "the second guide object is hidden"};

// ---- the configuration tables, as JSON (they carry ownership and progress) ----
inline constexpr TextKey CheckpointConfig{"CheckpointConfig", "", "the checkpoint levels"};
inline constexpr TextKey IncreaseSpeedConfig{"IncreaseSpeedConfig", "", "the speed steps"};
inline constexpr TextKey LevelConfig{"LevelConfig", "", "the level titles"};
inline constexpr TextKey LoginEveryDayConfig{"LoginEveryDayConfig", "", "the daily login rewards and what was taken"};
inline constexpr TextKey RankingNameConfig{"RankingNameConfig", "", "the rivals' names"};
inline constexpr TextKey RoleConfig{"RoleConfig", "", "the skins and which are owned"};
inline constexpr TextKey TimeRewardConfig{"TimeRewardConfig", "", "the timed rewards"};

// ---- bounds ----
// Counters the game adds to. A stored value beyond this bound (a hand edit, a damaged
// store) loads as the bound, with a warning, so adding a run's diamonds, one more run or
// one more level can never overflow.
inline constexpr int kCounterLimit = 1'000'000'000;
// A counter is bounded by being listed here, so a new one that the game adds to has to be entered
// as well. A value at the bound leaves 2,147,483,647 - 1,000,000,000 = 1,147,483,647 of room in a
// 32-bit int; even two counters at the bound sum to 2,000,000,000. The pointers stay valid for the
// whole run because the keys have static storage.
inline constexpr const IntKey* kCounters[] = {&DiamondsNum, &maxScore,    &runTime,    &nowCheckpointNum,
                                              &NoCheckpoint, &endlessNum, &noFiveHundred, &pigNumDay,
                                              &pigNumWeek,   &weekDiamonds};

}  // namespace save_keys
