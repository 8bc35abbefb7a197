// The automation script language and the state dumps.
//
// One registry holds every script command, the built-in ones (frames, click, press, drag,
// key, native, clock, dump, screenshot) and those over the game (start, autopilot); another
// holds every top-level section of a dump. The interpreter reads a script line by line,
// looks each command up, checks its number of words and runs it. Frames are run through
// the host (the app's runner), which owns the frame loop.
//
// Script syntax: one command per line, words separated by blanks, '#' starts a comment.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

namespace automation {

// What the commands need of whoever runs the frames.
class Host {
 public:
  virtual ~Host() = default;
  virtual void Frame() = 0;
  virtual bool quitRequested() const = 0;
  virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
};

class Session;
using Args = std::vector<std::string>;  // the words after the command's name

struct Command {
  std::string usage;  // "drag DX FRAMES": shown when the number of words is wrong
  size_t minArgs = 0;
  size_t maxArgs = 0;
  // Returns false and sets `error` on bad input or when the command cannot be done.
  std::function<bool(Session&, const Args&, std::string& error)> run;
};

class Session {
 public:
  explicit Session(Host& host) : host_(host) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- the registries -----------------------------------------------------------------
  void AddCommand(std::string name, Command command);
  const Command* FindCommand(std::string_view name) const;
  // A section fills one top-level key of the dump. It may throw: the dump then says so in
  // that key and goes on.
  using DumpSection = std::function<nlohmann::json()>;
  void AddDumpSection(std::string name, DumpSection section);
  // Called before every frame (an autopilot feeds its input here).
  void AddFrameHook(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }

  // ---- running ------------------------------------------------------------------------
  // Runs a whole script; on the first bad line returns false with "FILE:LINE: message".
  bool RunScript(const std::string& text, const std::string& fileName, std::string& error);
  // One command, already split into words.
  bool RunCommand(const std::vector<std::string>& words, std::string& error);
  void BeforeFrame();

  // The state as JSON. Never throws: text that is not UTF-8 is written with replacement
  // characters, and a section that fails names its error in its place.
  nlohmann::json Dump() const;
  std::string DumpJson() const;
  bool WriteDump(const std::string& path, std::string& error) const;

  Host& host() { return host_; }
  // A "press" leaves the pointer down until the next command.
  bool pointerHeld = false;

  static std::vector<std::string> SplitWords(const std::string& line);

 private:
  Host& host_;
  std::map<std::string, Command, std::less<>> commands_;
  std::map<std::string, DumpSection, std::less<>> sections_;
  std::vector<std::function<void()>> hooks_;
};

// Whole numbers in script words: false unless all of `s` is a number in [lo, hi].
bool ParseWholeNumber(const std::string& s, long long lo, long long hi, long long& out);

}  // namespace automation
