#include "app/runner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/automation.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/json_fields.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/run/layer.h"

namespace app {

using engine::Input;
using nlohmann::json;

Runner::Runner(RunnerOptions options, std::unique_ptr<engine::Platform> platform)
    : options_(std::move(options)), platform_(std::move(platform)) {}

Runner::~Runner() { engine::SceneManager::Shutdown(); }

engine::Scene* Runner::scene() const { return engine::SceneManager::Active(); }

bool Runner::Start(std::string& error) {
  engine::Time::Reset();
  engine::Random::InitState(options_.seed);
  if (!options_.dataDir.empty()) {
    if (!engine::MakeDirectories(options_.dataDir)) {
      error = "cannot create the data directory " + options_.dataDir;
      return false;
    }
    engine::PlayerPrefs::SetDataDirectory(options_.dataDir);
  }
  Layer::RegisterNames();
  std::string first = options_.firstScene;
  if (first.empty()) first = engine::ReadAssetText("Scenes/Loading.json") ? "Loading" : "Game";
  if (!engine::ReadAssetText("Scenes/" + first + ".json")) {
    error = "no scene file Scenes/" + first + ".json under " + engine::AssetRoot();
    return false;
  }
  engine::Application::quitRequested = false;
  engine::SceneManager::LoadScene(first);
  return true;
}

void Runner::Frame() {
  if (!platform_->PollEvents()) quit_ = true;
  engine::Automation::RunFrameHooks();
  if (engine::Scene* s = scene()) s->Tick(options_.step, [&] { platform_->Render(*s); });
  platform_->Present();
  if (engine::Application::quitRequested) quit_ = true;
  // Finished touches leave; moving ones stay down until their drag ends.
  auto& touches = Input::state().touches;
  for (size_t i = 0; i < touches.size();) {
    if (touches[i].phase == engine::TouchPhase::Ended || touches[i].phase == engine::TouchPhase::Canceled)
      touches.erase(touches.begin() + static_cast<long>(i));
    else {
      touches[i].deltaPosition = {};
      touches[i].phase = engine::TouchPhase::Stationary;
      ++i;
    }
  }
  Input::EndFrame();
  engine::SceneManager::AfterFrame();
}

void Runner::Frames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Frame();
}

std::vector<std::string> Runner::SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

namespace {
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseKey(std::string k, engine::KeyCode& out) {
  for (auto& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::pair<const char*, engine::KeyCode> keys[] = {
      {"W", engine::KeyCode::W},           {"A", engine::KeyCode::A},         {"S", engine::KeyCode::S},
      {"D", engine::KeyCode::D},           {"SPACE", engine::KeyCode::Space}, {"ESCAPE", engine::KeyCode::Escape},
      {"BACK", engine::KeyCode::Back},     {"F11", engine::KeyCode::F11},     {"RETURN", engine::KeyCode::Return}};
  for (auto& [name, code] : keys)
    if (k == name) {
      out = code;
      return true;
    }
  return false;
}

// The topmost active UI object of that name or path, as a pointer would find it.
engine::GameObject* FindUiTarget(const std::string& target) {
  std::vector<engine::UIDrawItem> draw;
  engine::CollectUIDrawList(draw);
  bool isPath = target.find('/') != std::string::npos;
  auto matches = [&](engine::GameObject& o) {
    if (!o.activeInHierarchy() || !o.GetComponent<engine::RectTransform>()) return false;
    if (!isPath) return o.name == target;
    std::string p = o.Path();
    return p == target || (p.size() > target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0 &&
                           p[p.size() - target.size() - 1] == '/');
  };
  engine::GameObject* found = nullptr;
  for (auto& item : draw)
    if (matches(item.graphic->gameObject())) found = &item.graphic->gameObject();
  if (found) return found;
  if (engine::Scene* s = engine::Scene::Current())
    s->ForEachObject([&](engine::GameObject& o) {
      if (!found && matches(o)) found = &o;
    });
  return found;
}
}  // namespace

bool Runner::Click(const std::string& target, bool release, std::string& error) {
  engine::GameObject* o = FindUiTarget(target);
  if (!o) {
    error = "no active UI object named \"" + target + "\"";
    return false;
  }
  auto* rt = o->GetComponent<engine::RectTransform>();
  engine::Vector2 at = engine::CanvasToScreen(rt->screenRect().center());
  auto& in = Input::state();
  in.mousePosition = at;
  in.mouseDown = true;
  in.mouseHeld = true;
  pointerHeld_ = true;
  Frame();
  if (release) {
    in.mousePosition = at;
    in.mouseHeld = false;
    in.mouseUp = true;
    pointerHeld_ = false;
    Frame();
  }
  return true;
}

bool Runner::RunCommand(const std::vector<std::string>& w, std::string& error) {
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  auto need = [&](size_t lo, size_t hi, const char* usage) {
    if (w.size() - 1 < lo || w.size() - 1 > hi) {
      error = std::string("usage: ") + usage;
      return false;
    }
    return true;
  };
  // A press holds the pointer only until the next command.
  if (pointerHeld_ && cmd != "press") {
    auto& in = Input::state();
    in.mouseHeld = false;
    in.mouseUp = true;
    pointerHeld_ = false;
  }
  long long n = 0, m = 0;
  if (cmd == "frames") {
    if (!need(1, 1, "frames N")) return false;
    if (!ParseInt(w[1], 0, 100000000, n)) return (error = "frames: N must be a whole number, 0 or more"), false;
    Frames(static_cast<int>(n));
    return true;
  }
  if (cmd == "click" || cmd == "press") {
    if (!need(1, 1, "click NAME|PATH")) return false;
    return Click(w[1], cmd == "click", error);
  }
  if (cmd == "drag") {
    if (!need(2, 2, "drag DX FRAMES")) return false;
    if (!ParseInt(w[1], -100000, 100000, n)) return (error = "drag: DX must be a whole number of pixels"), false;
    if (!ParseInt(w[2], 1, 100000, m)) return (error = "drag: FRAMES must be 1 or more"), false;
    auto& touches = Input::state().touches;
    engine::Vector2 pos{static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 3};
    touches.clear();
    touches.push_back({0, pos, {}, engine::TouchPhase::Began});
    Frame();
    float step = static_cast<float>(n) / static_cast<float>(m);
    for (long long i = 0; i < m; ++i) {
      pos.x += step;
      if (touches.empty()) touches.push_back({0, pos, {}, engine::TouchPhase::Began});
      touches[0] = {0, pos, {step, 0}, engine::TouchPhase::Moved};
      Frame();
    }
    if (touches.empty()) touches.push_back({0, pos, {}, engine::TouchPhase::Began});
    touches[0] = {0, pos, {}, engine::TouchPhase::Ended};
    Frame();
    return true;
  }
  if (cmd == "key") {
    if (!need(1, 1, "key KEY")) return false;
    engine::KeyCode k;
    if (!ParseKey(w[1], k)) return (error = "key: unknown key \"" + w[1] + "\" (W, A, S, D, Space, Escape, Back)"), false;
    Input::state().keysDown.push_back(k);
    Frame();
    return true;
  }
  if (cmd == "native") {
    if (!need(1, 1000, "native METHOD [TEXT]")) return false;
    std::string text;
    for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
    bool handled = false;
    if (engine::Scene* s = scene())
      for (engine::GameObject* root : s->Roots()) handled = root->SendMessage(w[1], text) || handled;
    if (!handled) {
      error = "native: nothing handles \"" + w[1] + "\" (the device bridge is not in this build yet)";
      return false;
    }
    return true;
  }
  if (cmd == "clock") {
    if (!need(1, 1, "clock YYYY-MM-DDTHH:MM:SS")) return false;
    auto t = engine::DateTime::Parse(w[1]);
    if (!t) return (error = "clock: \"" + w[1] + "\" is not a date and time (YYYY-MM-DDTHH:MM:SS)"), false;
    engine::LocalClock::Set(*t);
    return true;
  }
  if (cmd == "dump") {
    if (!need(1, 1, "dump FILE")) return false;
    return WriteDump(w[1], error);
  }
  if (cmd == "screenshot") {
    if (!need(1, 1, "screenshot FILE")) return false;
    return platform_->SaveScreenshot(w[1], error);
  }
  if (const auto* c = engine::Automation::FindCommand(cmd)) {
    std::vector<std::string> args(w.begin() + 1, w.end());
    return (*c)(args, error);
  }
  if (cmd == "autopilot" || cmd == "start") {
    error = cmd + ": the run is not in this build yet";
    return false;
  }
  error = "unknown command \"" + cmd + "\"";
  return false;
}

bool Runner::RunScript(const std::string& text, const std::string& fileName, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::string err;
    if (!RunCommand(SplitWords(line), err)) {
      error = fileName + ":" + std::to_string(number) + ": " + err;
      return false;
    }
    if (quit_) break;
  }
  return true;
}

std::string Runner::DumpJson() const {
  json d;
  d["frame"] = engine::Time::frameCount;
  d["time"] = engine::Time::time;
  d["timeScale"] = engine::Time::timeScale;
  d["realtime"] = engine::Time::realtimeSinceStartup;
  d["clock"] = engine::LocalClock::Now().ToString("yyyy-MM-ddTHH:mm:ss");
  d["deviceId"] = engine::SystemInfo::deviceUniqueIdentifier();
  d["scene"] = scene() ? scene()->name() : "";
  json prefs = json::object();
  for (auto& [k, v] : engine::PlayerPrefs::Entries()) prefs[k] = v;
  d["prefs"] = prefs;
  json objects = json::array();
  if (engine::Scene* s = scene())
    s->ForEachObject([&](engine::GameObject& o) {
      if (o.activeInHierarchy()) objects.push_back(o.Path());
    });
  std::sort(objects.begin(), objects.end());
  d["activeObjects"] = objects;
  json logs = json::array();
  for (auto& l : engine::Debug::Recent()) logs.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
  d["log"] = logs;
  json audio = json::array();
  for (auto& e : engine::Audio::Events())
    audio.push_back({{"frame", e.frame}, {"source", e.source}, {"action", e.action}, {"clip", e.clip},
                     {"volume", e.volume}, {"loop", e.loop}});
  d["audio"] = audio;
  d["ads"] = json::array();
  d["analytics"] = json::array();
  for (auto& [name, section] : engine::Automation::DumpSections()) {
    json v = json::parse(section(), nullptr, false);
    d[name] = v.is_discarded() ? json("<invalid section>") : v;
  }
  return d.dump(2);
}

bool Runner::WriteDump(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "dump: cannot write " + path;
    return false;
  }
  out << DumpJson() << "\n";
  if (!out.good()) {
    error = "dump: writing " + path + " failed";
    return false;
  }
  return true;
}

}  // namespace app
