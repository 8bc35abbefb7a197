// Runs the game frame by frame on a platform, with the automation installed on it.
// The command line (app.cpp) and the integration tests both drive the game through it.
// The script commands and the dump are the automation's (automation/session.h and
// automation/automation.h list them).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/session.h"
#include "engine/platform.h"

namespace engine {
class Scene;
}

namespace app {

struct RunnerOptions {
  std::optional<uint64_t> seed = 1;  // none: drawn from the system's entropy
  std::string dataDir;               // empty: the default data directory
  std::string firstScene;            // empty: "Loading" when it exists, else "Game"
  float step = 1.0f / 60;            // fixed frame step
};

class Runner final : public automation::Host {
 public:
  Runner(RunnerOptions options, std::unique_ptr<engine::Platform> platform);
  ~Runner() override;
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Seeds, points the preferences at the data directory and builds the first scene.
  bool Start(std::string& error);
  void Frame() override;
  void Frames(int n);
  bool quitRequested() const override { return quit_; }
  bool SaveScreenshot(const std::string& path, std::string& error) override;

  // The automation: scripts, commands and dumps.
  automation::Session& automation() { return *automation_; }
  bool RunScript(const std::string& text, const std::string& fileName, std::string& error) {
    return automation_->RunScript(text, fileName, error);
  }
  bool RunCommand(const std::vector<std::string>& words, std::string& error) {
    return automation_->RunCommand(words, error);
  }
  std::string DumpJson() const { return automation_->DumpJson(); }
  bool WriteDump(const std::string& path, std::string& error) const { return automation_->WriteDump(path, error); }

  engine::Platform& platform() { return *platform_; }
  engine::Scene* scene() const;

 private:
  void EndInputFrame();
  RunnerOptions options_;
  std::unique_ptr<engine::Platform> platform_;
  std::unique_ptr<automation::Session> automation_;
  bool quit_ = false;
};

}  // namespace app
