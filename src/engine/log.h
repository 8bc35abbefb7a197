// The game's log: information, warning and error lines. Tests and the automation dump
// read the recent lines; a capture hook sees every line as it is written.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
// A detail line: in the record and the hook like any line, but echoed to standard error
// only with verbose echo on (for lines a piece writes every time it shows, which would
// flood the terminal).
void LogDetail(LogLevel level, std::string_view text);

// The last lines written (at most kRecentLines), oldest first.
inline constexpr size_t kRecentLines = 200;
std::vector<LogLine> Recent();
void ClearRecent();
// Echo lines to standard error (off by default; the app turns it on outside tests).
void SetEcho(bool on);
// Echo detail lines too (off by default; the app's --verbose).
void SetVerbose(bool on);
// Every line also goes to the hook while one is set; returns the previous hook.
using LogHook = std::function<void(const LogLine&)>;
LogHook SetHook(LogHook hook);
}  // namespace Debug

const char* LogLevelName(LogLevel level);

}  // namespace engine
