/*
 * Writes each event at or above the level in g_level to standard error as one JSON line. The event
 * name, keys and values pass through json::AppendString, so a quote or newline in them comes out
 * escaped and cannot split the line. Each line is built before g_mutex is taken, so threads wait
 * on each other only for the write and flush.
 */
#include "ranks/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "ranks/json.h"

namespace ranks::log {
namespace {
std::atomic<int> g_level{static_cast<int>(Level::Info)};
std::mutex g_mutex;
// Indexed by the numeric value of Level, so the order must match the enum.
constexpr const char* kNames[] = {"debug", "info", "warn", "error"};
}  // namespace

// An unknown name leaves the level as it was.
void SetLevel(std::string_view name) {
  for (int i = 0; i < 4; ++i) {
    if (name == kNames[i]) g_level = i;
  }
}

bool Enabled(Level level) { return static_cast<int>(level) >= g_level.load(std::memory_order_relaxed); }

void Write(Level level, std::string_view event, std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  if (!Enabled(level)) return;
  auto now = std::chrono::system_clock::now();
  auto secs = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  std::string line = "{\"ts\":\"";
  line += stamp;
  line += "\",\"level\":\"";
  line += kNames[static_cast<int>(level)];
  line += "\",\"event\":";
  json::AppendString(line, event);
  for (const auto& [key, value] : fields) {
    line += ',';
    json::AppendString(line, key);
    line += ':';
    json::AppendString(line, value);
  }
  line += "}\n";
  std::lock_guard lock(g_mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace ranks::log
