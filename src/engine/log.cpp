#include "engine/log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
std::deque<LogLine>& RecentLines() {
  static std::deque<LogLine> lines;
  return lines;
}
bool g_echo = false;
Debug::LogHook& Hook() {
  static Debug::LogHook hook;
  return hook;
}

void Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  if (g_echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  if (Hook()) Hook()(line);
  auto& lines = RecentLines();
  if (lines.size() >= Debug::kRecentLines) lines.pop_front();
  lines.push_back(std::move(line));
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Debug {
void Log(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }
std::vector<LogLine> Recent() { return {RecentLines().begin(), RecentLines().end()}; }
void ClearRecent() { RecentLines().clear(); }
void SetEcho(bool on) { g_echo = on; }
LogHook SetHook(LogHook hook) {
  LogHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}
}  // namespace Debug

}  // namespace engine
