// The commands every build has, and the dump's sections that need no game:
//   frames N                 run N frames
//   click NAME|PATH          pointer down on the active UI object's centre, then up (2 frames)
//   press NAME|PATH          pointer down only (1 frame; the next command releases it)
//   drag DX FRAMES           one finger: touch down, DX pixels over FRAMES frames, up
//   key KEY                  a key pressed for one frame (W, A, D, S, Space, Escape, Back)
//   native METHOD [TEXT]     a call-back from the device side, delivered by method name
//   clock YYYY-MM-DDTHH:MM:SS  set the local clock
//   dump FILE                write the state as JSON
//   screenshot FILE          write the last frame as PNG (window build)
#include <algorithm>
#include <cctype>

#include "automation/automation.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

namespace automation {

namespace {
using engine::Input;
using nlohmann::json;

// Takes the word by value so it can be upper-cased freely, which makes the match case-insensitive:
// "space", "Space" and "SPACE" all give Space. On an unknown word it returns false and leaves out
// unwritten.
bool ParseKey(std::string k, engine::KeyCode& out) {
  // The step through unsigned char matters because toupper is undefined for negative values, which
  // a plain char can hold for non-ASCII bytes.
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
  // The draw list is searched first because its order tells which of several objects with the same
  // name lies on top.
  std::vector<engine::UIDrawItem> draw;
  engine::CollectUIDrawList(draw);
  // A slash anywhere in the target switches from comparing names to comparing paths.
  bool isPath = target.find('/') != std::string::npos;
  auto matches = [&](engine::GameObject& o) {
    if (!o.activeInHierarchy() || !o.GetComponent<engine::RectTransform>()) return false;
    if (!isPath) return o.name == target;
    std::string p = o.Path();
    // A path may be given by its tail, but in whole segments: "Menu/Play" matches
    // "Canvas/Menu/Play", where the character before the tail is a slash, and not
    // "Canvas/SubMenu/Play", where it is a "b". The size test comes first so the subtractions
    // cannot wrap below zero.
    return p == target || (p.size() > target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0 &&
                           p[p.size() - target.size() - 1] == '/');
  };
  // The loop runs to the end without a break, so a later match replaces an earlier one and the
  // object drawn last wins.
  engine::GameObject* found = nullptr;
  for (auto& item : draw)
    if (matches(item.graphic->gameObject())) found = &item.graphic->gameObject();
  if (found) return found;
  // Falls back to objects that have a RectTransform but no matching entry in the draw list. Here
  // the first match in the scene's order is kept.
  if (engine::Scene* s = engine::Scene::Current())
    s->ForEachObject([&](engine::GameObject& o) {
      if (!found && matches(o)) found = &o;
    });
  return found;
}

// Shared by click and press. With release false it returns after the first frame with the button
// still held and pointerHeld set, which leaves the up to a later command. A missing target fails
// before any input is changed or any frame is run.
bool Click(Session& session, const std::string& target, bool release, std::string& error) {
  engine::GameObject* o = FindUiTarget(target);
  if (!o) {
    error = "no active UI object named \"" + target + "\"";
    return false;
  }
  // Cannot be null: FindUiTarget accepts only objects that have a RectTransform.
  auto* rt = o->GetComponent<engine::RectTransform>();
  engine::Vector2 at = engine::CanvasToScreen(rt->screenRect().center());
  auto& in = Input::state();
  in.mousePosition = at;
  in.mouseDown = true;
  in.mouseHeld = true;
  session.pointerHeld = true;
  // Down and up need a frame each; set together, the interface would never see the button held in
  // between.
  session.host().Frame();
  if (release) {
    in.mousePosition = at;
    in.mouseHeld = false;
    in.mouseUp = true;
    session.pointerHeld = false;
    session.host().Frame();
  }
  return true;
}

// Zero is valid and runs nothing. The failure returns use the comma operator: the message is
// assigned, then false is returned.
bool Frames(Session& s, const Args& a, std::string& error) {
  long long n = 0;
  if (!ParseWholeNumber(a[0], 0, 100000000, n)) return (error = "frames: N must be a whole number, 0 or more"), false;
  // A quit request ends the run early, and the command still counts as successful.
  for (long long i = 0; i < n && !s.host().quitRequested(); ++i) s.host().Frame();
  return true;
}

// Moves touch 0 alone and leaves the mouse pointer as it is, unlike Swipe. It takes FRAMES + 2
// frames, one each for touching down and lifting: "drag 90 30" moves 3 pixels a frame and runs 32
// frames. A negative DX drags left.
bool Drag(Session& s, const Args& a, std::string& error) {
  long long n = 0, m = 0;
  if (!ParseWholeNumber(a[0], -100000, 100000, n)) return (error = "drag: DX must be a whole number of pixels"), false;
  if (!ParseWholeNumber(a[1], 1, 100000, m)) return (error = "drag: FRAMES must be 1 or more"), false;
  auto& touches = Input::state().touches;
  engine::Vector2 pos{static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 3};
  // Drops touches left from before, so that index 0 is this finger.
  touches.clear();
  touches.push_back({0, pos, {}, engine::TouchPhase::Began});
  s.host().Frame();
  // Divided as floats, so 10 pixels over 4 frames gives steps of 2.5 instead of losing the
  // remainder.
  float step = static_cast<float>(n) / static_cast<float>(m);
  for (long long i = 0; i < m; ++i) {
    pos.x += step;
    // The list can be empty after a frame, so an entry is put back before index 0 is used. Its
    // Began phase is overwritten on the next line and no frame sees it.
    if (touches.empty()) touches.push_back({0, pos, {}, engine::TouchPhase::Began});
    touches[0] = {0, pos, {step, 0}, engine::TouchPhase::Moved};
    s.host().Frame();
  }
  if (touches.empty()) touches.push_back({0, pos, {}, engine::TouchPhase::Began});
  // The finger lifts where the last move left it, with no movement of its own, in a separate
  // frame.
  touches[0] = {0, pos, {}, engine::TouchPhase::Ended};
  s.host().Frame();
  return true;
}

// A finger as the interface sees it too (touch 0 and the pointer), from layout point (X, Y)
// (720x1280, origin bottom-left) by (DX, DY): scroll views page, buttons under it do not fire.
bool Swipe(Session& s, const Args& a, std::string& error) {
  long long v[4], m = 0;
  for (int i = 0; i < 4; ++i)
    if (!ParseWholeNumber(a[static_cast<size_t>(i)], -100000, 100000, v[i]))
      return (error = "swipe: X Y DX DY must be whole numbers of layout pixels"), false;
  if (!ParseWholeNumber(a[4], 1, 100000, m)) return (error = "swipe: FRAMES must be 1 or more"), false;
  const engine::Vector2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
  // Points are kept in layout units and converted one by one, so the same swipe covers the same
  // part of the layout at other window sizes.
  Input::FingerDown(engine::CanvasToScreen(from));
  // This finger now has the pointer and is lifted below, so the session must not count an earlier
  // press as still held.
  s.pointerHeld = false;
  s.host().Frame();
  // Each point is worked out from the start, not added to the last, so rounding does not build up
  // and i == m gives t = 1, the exact end. From X 360 with DX -300 over 10 frames, the first move
  // goes to 330 and the last to 60.
  for (long long i = 1; i <= m; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(m);
    Input::FingerMove(engine::CanvasToScreen({from.x + t * static_cast<float>(v[2]), from.y + t * static_cast<float>(v[3])}));
    s.host().Frame();
  }
  Input::FingerUp();
  s.host().Frame();
  return true;
}

// k has no value until ParseKey succeeds, so the failure return has to come before its use.
bool Key(Session& s, const Args& a, std::string& error) {
  engine::KeyCode k;
  if (!ParseKey(a[0], k)) return (error = "key: unknown key \"" + a[0] + "\" (W, A, S, D, Space, Escape, Back)"), false;
  Input::state().keysDown.push_back(k);
  s.host().Frame();
  return true;
}

bool Native(Session&, const Args& a, std::string& error) {
  std::string text;
  // Joins the words after the method name with single spaces; with no TEXT the message carries an
  // empty string.
  for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
  bool handled = false;
  // SendMessage stands left of the ||, so each root gets the message even after another has
  // handled it. Swapping the operands would stop at the first.
  if (engine::Scene* s = engine::SceneManager::Active())
    for (engine::GameObject* root : s->Roots()) handled = root->SendMessage(a[0], text) || handled;
  // Having no active scene ends here too, as nothing could handle the message.
  if (!handled) {
    error = "native: nothing handles \"" + a[0] + "\" (the device bridge is not in this scene)";
    return false;
  }
  return true;
}

// The clock is set only after the text has parsed; on failure it keeps its value.
bool Clock(Session&, const Args& a, std::string& error) {
  auto t = engine::DateTime::Parse(a[0]);
  if (!t) return (error = "clock: \"" + a[0] + "\" is not a date and time (YYYY-MM-DDTHH:MM:SS)"), false;
  engine::LocalClock::Set(*t);
  return true;
}
}  // namespace

// The two numbers after each usage text are the fewest and most arguments accepted. The handlers
// index their arguments without checking, so these limits must match what they read.
void AddBuiltinCommands(Session& s) {
  s.AddCommand("frames", {"frames N", 1, 1, Frames});
  s.AddCommand("click", {"click NAME|PATH", 1, 1, [](Session& se, const Args& a, std::string& e) {
                           return Click(se, a[0], true, e);
                         }});
  s.AddCommand("press", {"press NAME|PATH", 1, 1, [](Session& se, const Args& a, std::string& e) {
                           return Click(se, a[0], false, e);
                         }});
  s.AddCommand("drag", {"drag DX FRAMES", 2, 2, Drag});
  s.AddCommand("swipe", {"swipe X Y DX DY FRAMES", 5, 5, Swipe});
  s.AddCommand("key", {"key KEY", 1, 1, Key});
  s.AddCommand("native", {"native METHOD [TEXT]", 1, 1000, Native});
  s.AddCommand("clock", {"clock YYYY-MM-DDTHH:MM:SS", 1, 1, Clock});
  s.AddCommand("dump", {"dump FILE", 1, 1, [](Session& se, const Args& a, std::string& e) {
                          return se.WriteDump(a[0], e);
                        }});
  s.AddCommand("screenshot", {"screenshot FILE", 1, 1, [](Session& se, const Args& a, std::string& e) {
                                return se.host().SaveScreenshot(a[0], e);
                              }});
}

// The sections capture nothing and read the engine's state when called, so a dump shows the values
// of that moment, not those at registration.
void AddBuiltinSections(Session& s) {
  s.AddDumpSection("frame", [] { return json(engine::Time::frameCount); });
  s.AddDumpSection("time", [] { return json(engine::Time::time); });
  s.AddDumpSection("timeScale", [] { return json(engine::Time::timeScale); });
  s.AddDumpSection("realtime", [] { return json(engine::Time::realtimeSinceStartup); });
  s.AddDumpSection("clock", [] { return json(engine::LocalClock::Now().ToString("yyyy-MM-ddTHH:mm:ss")); });
  s.AddDumpSection("seed", [] { return json(engine::Random::seed()); });
  s.AddDumpSection("deviceId", [] { return json(engine::SystemInfo::deviceUniqueIdentifier()); });
  s.AddDumpSection("scene", [] {
    engine::Scene* scene = engine::SceneManager::Active();
    return json(scene ? scene->name() : "");
  });
  // Starting from an explicit object makes empty prefs come out as {} instead of null; the arrays
  // below do the same for [].
  s.AddDumpSection("prefs", [] {
    json prefs = json::object();
    for (auto& [k, v] : engine::PlayerPrefs::Entries()) prefs[k] = v;
    return prefs;
  });
  s.AddDumpSection("activeObjects", [] {
    std::vector<std::string> paths;
    if (engine::Scene* scene = engine::SceneManager::Active())
      scene->ForEachObject([&](engine::GameObject& o) {
        if (o.activeInHierarchy()) paths.push_back(o.Path());
      });
    // Sorted so that dumps can be compared without depending on the scene's traversal order.
    // Objects sharing a path each keep their entry.
    std::sort(paths.begin(), paths.end());
    return json(paths);
  });
  s.AddDumpSection("log", [] {
    json logs = json::array();
    for (auto& l : engine::Debug::Recent()) logs.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    return logs;
  });
  s.AddDumpSection("audio", [] {
    json audio = json::array();
    for (auto& e : engine::Audio::Events())
      audio.push_back({{"frame", e.frame}, {"source", e.source}, {"action", e.action}, {"clip", e.clip},
                       {"volume", e.volume}, {"loop", e.loop}});
    return audio;
  });
}

}  // namespace automation
