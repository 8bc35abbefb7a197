// Fuzz target: the automation script language, run by a runner with no scene loaded. Inputs
// that would write files (dump, screenshot) or run for long (many frames) are passed over:
// what they do is not parsing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "automation/session.h"
#include "backend/headless/headless_platform.h"
#include "engine/log.h"

namespace {
constexpr long long kFrameBudget = 2000;

bool Harmless(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  long long frames = 0;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto w = automation::Session::SplitWords(line);
    if (w.empty()) continue;
    if (w[0] == "dump" || w[0] == "screenshot") return false;
    for (size_t i = 1; i < w.size(); ++i) {
      // Any number a command may take as a count of frames.
      const long long n = std::strtoll(w[i].c_str(), nullptr, 10);
      if (n > kFrameBudget || n < -kFrameBudget) return false;
      if (n > 0) frames += n;
    }
    frames += 2;
  }
  return frames <= kFrameBudget;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!Harmless(text)) return 0;
  app::Runner runner(app::RunnerOptions{}, std::make_unique<backend::HeadlessPlatform>());
  std::string error;
  runner.RunScript(text, "fuzz.txt", error);
  engine::Debug::ClearRecent();
  return 0;
}
