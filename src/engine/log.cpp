/*
 * Sends each line to as many as three places: standard error if echo is on, the hook if one is
 * set, and a fixed ring of recent lines. Echo and hook get the whole text; only the ring's copy is
 * cut. The state is global and has no lock.
 */
#include "engine/log.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace engine {
namespace {
// A fixed ring of recent lines, so writing a line allocates nothing (lines are cut at
// kMaxLine bytes, on a UTF-8 character boundary).
constexpr size_t kMaxLine = 480;
struct StoredLine {
  LogLevel level;
  unsigned short length;
  char text[kMaxLine];
};
StoredLine g_ring[Debug::kRecentLines];
size_t g_head = 0, g_count = 0;
bool g_echo = false;
bool g_verbose = false;
// A function-local static is built on first use, so a hook can be set during the start-up of other
// globals.
Debug::LogHook& Hook() {
  static Debug::LogHook hook;
  return hook;
}

void Write(LogLevel level, std::string_view text, bool detail = false) {
  if (g_echo && (!detail || g_verbose)) std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  if (Hook()) Hook()(LogLine{level, std::string(text)});
  size_t n = std::min(text.size(), kMaxLine);
  while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // Once the ring is full, g_head is the oldest line, which this overwrites.
  StoredLine& slot = g_ring[g_head];
  slot.level = level;
  slot.length = static_cast<unsigned short>(n);
  std::memcpy(slot.text, text.data(), n);
  g_head = (g_head + 1) % Debug::kRecentLines;
  if (g_count < Debug::kRecentLines) ++g_count;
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
void LogDetail(LogLevel level, std::string_view text) { Write(level, text, true); }
std::vector<LogLine> Recent() {
  std::vector<LogLine> out;
  out.reserve(g_count);
  for (size_t i = 0; i < g_count; ++i) {
    // Adding kRecentLines first keeps the unsigned subtraction from wrapping. With head 7 and
    // count 2, reading starts at slot 5.
    const StoredLine& l = g_ring[(g_head + kRecentLines - g_count + i) % kRecentLines];
    out.push_back({l.level, std::string(l.text, l.length)});
  }
  return out;
}
// g_head can stay where it is, because Recent counts back from it.
void ClearRecent() { g_count = 0; }
void SetEcho(bool on) { g_echo = on; }
void SetVerbose(bool on) { g_verbose = on; }
LogHook SetHook(LogHook hook) {
  LogHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}
}  // namespace Debug

}  // namespace engine
