/*
 * Changes the collected and owned marks in two tables and saves the whole table after each change.
 */
#include "game/config/config_tables.h"

#include "game/save/game_data.h"

void LoginEveryDayConfig::SetInfo(int id) {
  for (size_t i = 0; i < _LoginEveryDayInfo.size(); ++i)
    if (static_cast<int>(i) == id) _LoginEveryDayInfo[i].Have = true;
  SaveData();
}

void LoginEveryDayConfig::SetInfoSeven() {
  for (size_t i = 0; i < _LoginEveryDayInfo.size(); ++i) {
    _LoginEveryDayInfo[i].Have = false;
    // The marks are cleared even without a store; only this write needs one.
    if (store) store->Set(save_keys::dayNmae2, static_cast<int>(i), 1);
  }
  SaveData();
}

void RoleConfig::SetInfo(int id) {
  for (size_t i = 0; i < _RoleConfigInfo.size(); ++i)
    if (static_cast<int>(i) == id) _RoleConfigInfo[i].Have = "1";
  SaveData();
}
