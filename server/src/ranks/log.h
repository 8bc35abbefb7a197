// Structured log: one JSON object per line on standard error, for example
// {"ts":"2026-12-24T01:02:03.456Z","level":"info","event":"ready","players":"12"}.
// Device ids and CLEARANCE values are never passed here.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace ranks::log {

enum class Level { Debug, Info, Warn, Error };

void SetLevel(std::string_view name);
bool Enabled(Level level);
void Write(Level level, std::string_view event,
           std::initializer_list<std::pair<std::string_view, std::string>> fields = {});

}  // namespace ranks::log
