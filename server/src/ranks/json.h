// A small strict JSON reader and the writer helpers the ranking service answers with.
//
// The reader accepts exactly RFC 8259 text (one value, optional white space around it) and
// refuses what a lenient parser would let through: a member name that occurs twice in one
// object, nesting deeper than a limit, invalid UTF-8, lone surrogate escapes, control
// characters inside strings, leading zeros, and anything after the value. Numbers are kept
// as their literal text; callers ask for the integer they expect.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ranks::json {

struct Value {
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a string's decoded UTF-8, or a number's literal
  std::vector<Value> items;                // an array's values
  std::vector<std::string> member_names;   // an object's members, in order
  std::vector<Value> member_values;

  const Value* Find(std::string_view name) const;
  bool IsString() const { return kind == Kind::String; }
  bool IsObject() const { return kind == Kind::Object; }
  // The number as an integer when it is written as one (no fraction, no exponent) and fits.
  std::optional<std::int64_t> AsInteger() const;
};

struct Limits {
  int max_depth = 8;  // an object inside an object is depth 2
};

// The value, or nullopt with a short reason in *error.
std::optional<Value> Parse(std::string_view text, std::string* error, Limits limits = {});

// Appends `utf8` as a JSON string literal; characters outside printable ASCII become
// \u escapes (surrogate pairs above U+FFFF), so the output is plain ASCII.
void AppendString(std::string& out, std::string_view utf8);

}  // namespace ranks::json
