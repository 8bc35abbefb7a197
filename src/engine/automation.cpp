/*
 * Keeps named callbacks in one set of tables that is built on first use, so they can be registered
 * during static initialisation. Adding a name again replaces its callback; dump sections and frame
 * hooks keep the place of their first registration.
 */
#include "engine/automation.h"

#include <map>

namespace engine {
namespace {
struct Tables {
  std::map<std::string, Automation::Command, std::less<>> commands;
  std::vector<std::pair<std::string, Automation::DumpSection>> sections;
  std::vector<std::pair<std::string, Automation::FrameHook>> hooks;
};
Tables& T() {
  static Tables t;
  return t;
}
}  // namespace

void Automation::AddCommand(std::string name, Command command) { T().commands[std::move(name)] = std::move(command); }

// Null for an unknown name. The pointer goes stale on Clear(), and adding the same name again
// changes the command behind it.
const Automation::Command* Automation::FindCommand(std::string_view name) {
  auto it = T().commands.find(name);
  return it == T().commands.end() ? nullptr : &it->second;
}

void Automation::AddDumpSection(std::string name, DumpSection section) {
  for (auto& [n, s] : T().sections)
    if (n == name) {
      s = std::move(section);
      return;
    }
  T().sections.emplace_back(std::move(name), std::move(section));
}

const std::vector<std::pair<std::string, Automation::DumpSection>>& Automation::DumpSections() { return T().sections; }

void Automation::AddFrameHook(std::string name, FrameHook hook) {
  for (auto& [n, h] : T().hooks)
    if (n == name) {
      h = std::move(hook);
      return;
    }
  T().hooks.emplace_back(std::move(name), std::move(hook));
}

void Automation::RunFrameHooks() {
  for (size_t i = 0; i < T().hooks.size(); ++i) T().hooks[i].second();
}

void Automation::Clear() {
  T().commands.clear();
  T().sections.clear();
  T().hooks.clear();
}

}  // namespace engine
