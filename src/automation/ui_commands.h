// The interface's part of the automation: the "ui" section of state dumps (the dialogs and
// panels shown, the tab that is on, the start-tab counter, the HUD's pause state and the
// texts of every visible label) and the script command that starts a run through the UI
// controller.
#pragma once

namespace ui_automation {
// Adds the dump section; safe to call more than once.
void Register();
}  // namespace ui_automation
