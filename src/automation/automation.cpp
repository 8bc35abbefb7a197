/*
 * Builds a session on the host and registers its script commands and dump sections.
 */
#include "automation/automation.h"

namespace automation {

std::unique_ptr<Session> Install(Host& host) {
  auto s = std::make_unique<Session>(host);
  AddBuiltinCommands(*s);
  AddBuiltinSections(*s);
  AddGameSections(*s);
  AddRunCommands(*s);
  AddUiCommands(*s);
  return s;
}

}  // namespace automation
