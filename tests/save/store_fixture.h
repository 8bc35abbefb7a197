// A fresh data directory, a fixed device identifier and an unloaded save store per test;
// store() loads it on first use; Restart() writes it out and drops everything held in
// memory, as quitting and starting the game again does.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/save/game_data.h"
#include "game/save/string_encryption.h"

namespace save_test {

inline constexpr const char* kDeviceId = "3d1219c7c4c5404aaa1f6d2a48adfda4";

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rollrun-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string(kDeviceId));
    engine::PlayerPrefs::SetDataDirectory(dir_);
    store_.reset();
    StringEncryption::ResetKeys();
    engine::Debug::ClearRecent();
  }
  void TearDown() override {
    store_.reset();
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    // Point the preferences at a place that no longer exists rather than at the player's.
    engine::PlayerPrefs::SetDataDirectory(dir_);
  }
  // Quit and start again: nothing survives but what the preferences file holds.
  void Restart() {
    if (store_) store_->Flush();
    store_.reset();
    engine::PlayerPrefs::Reload();
  }
  // Quit without writing (a kill): memory is lost.
  void Kill() {
    store_.reset();
    engine::PlayerPrefs::Reload();
  }
  // Drop the store object alone; the preferences in memory stay as they are.
  void Forget() { store_.reset(); }
  GameData& store() {
    if (!store_) store_ = std::make_unique<GameData>();
    return *store_;
  }
  static bool Logged(engine::LogLevel level, std::string_view part) {
    auto lines = engine::Debug::Recent();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const engine::LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
  }
  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }
  bool exists(std::string_view name) const { return std::filesystem::exists(path(name)); }
  // The recovery copies of `<data-dir>/<base>`, oldest first.
  std::vector<std::string> copies(std::string_view base) const { return engine::RecoveryCopies(path(base)); }

  std::string dir_;
  std::unique_ptr<GameData> store_;
};

}  // namespace save_test
