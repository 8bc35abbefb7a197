// Compact JSON for the wire: no white space, members in the order they are written, and
// plain ASCII. Every character outside space..'~' is written as a \u escape with four
// lower-case hexadecimal digits (a surrogate pair above U+FFFF), '"' and '\' as \" and \\.
// Text comes in as UTF-8; a byte sequence that is not UTF-8 becomes U+FFFD.
//
//   JsonWriter w;
//   w.BeginObject().Key("rpc").Number(201).Key("score").String("7").EndObject();
//   w.text()  // {"rpc":201,"score":"7"}
//
// Nesting is the caller's to balance (an assert catches a mismatch in debug builds).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view utf8);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Number(long long value);
  const std::string& text() const { return out_; }

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

// Appends `utf8` as a quoted, escaped JSON string (the writer's rules above).
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace engine
