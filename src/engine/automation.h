// Hooks for the automation scripts and state dumps. Subsystems add their own script
// commands ("autopilot on") and dump sections ("ball": {...}) here, so the runner in app/
// needs to know nothing about them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Automation {
  // A command gets its words after the name; it returns false and sets `error` on bad input.
  using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
  // A dump section returns JSON text (an object or any value).
  using DumpSection = std::function<std::string()>;

  static void AddCommand(std::string name, Command command);
  static const Command* FindCommand(std::string_view name);
  static void AddDumpSection(std::string name, DumpSection section);
  static const std::vector<std::pair<std::string, DumpSection>>& DumpSections();
  // Called once per frame by the runner before the frame (autopilots feed input here).
  using FrameHook = std::function<void()>;
  static void AddFrameHook(std::string name, FrameHook hook);
  static void RunFrameHooks();
  static void Clear();
};

}  // namespace engine
