// Dump sections over the game's data: "save" (the decoded store of the current scene, or
// before any game scene as the preferences hold it), "ads" and "analytics" (what the
// game asked of the device side, from the desktop stand-in's record).
#include <cstdlib>

#include "automation/automation.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/services/native_sdk.h"

namespace automation {

namespace {
using nlohmann::json;

json SaveSection() {
  json ints = json::object(), texts = json::object();
  auto fill = [&](const GameData& g) {
    for (auto& [k, v] : g.IntEntries()) ints[k] = v;
    for (auto& [k, v] : g.StringEntries()) texts[k] = v;
  };
  if (GameContext* ctx = GameContext::OfCurrent()) {
    fill(ctx->store());
  } else {
    GameData stored;
    fill(stored);
  }
  return json{{"int", ints}, {"string", texts}};
}

const DesktopSdk* Recorder() { return dynamic_cast<DesktopSdk*>(NativeSdk::Find(NativeSdk::kControlClass)); }

// Analytics events are "umStatisticsGrunp" calls with an event id and a label.
bool IsAnalytics(const NativeCall& c) { return c.method == "umStatisticsGrunp"; }
}  // namespace

void AddGameSections(Session& s) {
  s.AddDumpSection("save", SaveSection);
  s.AddDumpSection("ads", [] {
    json ads = json::array();
    if (const DesktopSdk* sdk = Recorder())
      for (const NativeCall& c : sdk->calls)
        if (!IsAnalytics(c)) ads.push_back({{"frame", c.frame}, {"method", c.method}, {"args", c.args}});
    return ads;
  });
  s.AddDumpSection("analytics", [] {
    json analytics = json::array();
    if (const DesktopSdk* sdk = Recorder())
      for (const NativeCall& c : sdk->calls)
        if (IsAnalytics(c) && c.args.size() == 2)
          analytics.push_back({{"frame", c.frame}, {"id", std::atoi(c.args[0].c_str())}, {"label", c.args[1]}});
    return analytics;
  });
}

}  // namespace automation
