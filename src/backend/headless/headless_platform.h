// The headless backend: no window, no sound; input comes from scripts.
#pragma once
#include "engine/platform.h"

namespace backend {

class HeadlessPlatform final : public engine::Platform {
 public:
  bool PollEvents() override { return true; }
  void Render(engine::Scene&) override {}
  bool SaveScreenshot(const std::string&, std::string& error) override {
    error = "screenshot needs the window build (run without --headless)";
    return false;
  }
  bool HasWindow() const override { return false; }
};

}  // namespace backend
