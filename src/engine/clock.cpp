/*
 * Converts between calendar fields and a count of seconds since 1970-01-01, formats and parses
 * dates, and serves the local time. Date arithmetic goes through day numbers: fields become
 * seconds, seconds are added, and fields are rebuilt with months and years carried. LocalClock
 * reads the system clock until Set() stores a moment; from then on Now() adds the real time passed
 * since, until UseSystem() drops it.
 */
#include "engine/clock.h"

#include <cstdio>
#include <ctime>

#include "engine/time.h"

namespace engine {

namespace {
std::optional<DateTime> g_set;
double g_setAt = 0;

int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end and does not shift the other
  // months. January and February belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01: that date
  // gives era 4 and doe 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

int64_t DateTime::ToUnixSeconds() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

DateTime DateTime::FromUnixSeconds(int64_t s) {
  // Rounds down for times before 1970, so rem stays in 0..86399: -1 gives day -1 and 23:59:59.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rem = s - days * 86400;
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime t;
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

int DateTime::DayOfWeek() const {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The remainder is -6..6, and adding 11 keeps it positive: day 0 gives 4, day -1 gives 3.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DayOfYear() const {
  return static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                          DaysFromCivil(year, 1, 1)) +
         1;
}

std::string DateTime::ToString(std::string_view f) const {
  std::string out;
  char buf[16];
  for (size_t i = 0; i < f.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < f.size() && f[i + n] == c) ++n;
      return n;
    };
    char c = f[i];
    size_t n = (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's') ? run(c) : 0;
    int v = 0;
    switch (c) {
      case 'y': v = year; break;
      case 'M': v = month; break;
      case 'd': v = day; break;
      case 'H': v = hour; break;
      case 'm': v = minute; break;
      case 's': v = second; break;
      default: break;
    }
    if (n == 0) {
      out += c;
      ++i;
      continue;
    }
    // For 2024, yyyy gives 2024, yy gives 24 and y gives 2024; month 3 is 03 for MM and 3 for M.
    if (c == 'y' && n >= 4)
      std::snprintf(buf, sizeof buf, "%04d", v);
    else if (n >= 2)
      std::snprintf(buf, sizeof buf, "%02d", c == 'y' ? v % 100 : v);
    else
      std::snprintf(buf, sizeof buf, "%d", v);
    out += buf;
    i += n;
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  int v[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  size_t i = 0;
  while (i < text.size() && n < 6) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    int x = 0, digits = 0;
    // Nine digits at most, so x cannot overflow an int.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
      x = x * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    v[n++] = x;
  }
  // Time fields not given stay 0; text after the sixth number is ignored.
  if (n < 3) return std::nullopt;
  DateTime t{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
    return std::nullopt;
  return t;
}

DateTime LocalClock::Now() {
  if (g_set) return g_set->AddSeconds(static_cast<int64_t>(Time::realtimeSinceStartup - g_setAt));
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void LocalClock::Set(const DateTime& now) {
  g_set = now;
  g_setAt = Time::realtimeSinceStartup;
}
void LocalClock::UseSystem() { g_set.reset(); }
bool LocalClock::IsOverridden() { return g_set.has_value(); }

}  // namespace engine
