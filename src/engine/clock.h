// The local date and time, as the day rollovers and timed rewards read it. Replaceable so
// tests and scripts can jump to any day: once set, it runs on from the set moment with the
// game's real time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // 0 Sunday .. 6 Saturday
  int DayOfWeek() const;
  int DayOfYear() const;
  int64_t ToUnixSeconds() const;  // as if UTC; only differences and ordering matter
  static DateTime FromUnixSeconds(int64_t s);
  DateTime AddSeconds(int64_t s) const { return FromUnixSeconds(ToUnixSeconds() + s); }
  DateTime Date() const { return {year, month, day, 0, 0, 0}; }
  // Formats with yyyy, MM, dd, HH, mm, ss (e.g. "yyyy-MM-dd HH:mm:ss", "yyyy/M/d").
  std::string ToString(std::string_view format = "yyyy-MM-dd HH:mm:ss") const;
  // Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS", "YYYY/M/D H:M:S" and similar.
  static std::optional<DateTime> Parse(std::string_view text);
  auto operator<=>(const DateTime&) const = default;
};

struct LocalClock {
  static DateTime Now();
  static void Set(const DateTime& now);  // from now on the clock runs from this moment
  static void UseSystem();
  static bool IsOverridden();
};

}  // namespace engine
