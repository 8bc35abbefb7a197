/*
 * Turns JSON text into a Value tree by recursive descent, and writes strings out as ASCII-only
 * JSON literals. Parse builds one Reader per call; ReadValue picks a branch from a single byte,
 * and the chosen method leaves pos_ just past what it consumed. A failure travels up as false
 * through the nested calls, while error_ holds the reason and pos_ the place where reading
 * stopped. AppendString shares nothing with the Reader and substitutes a replacement character for
 * a cut sequence instead of failing.
 */
#include "ranks/json.h"

#include <charconv>

namespace ranks::json {

// The two member vectors run in parallel, so index i names and holds the same member. A Value that
// is not an object has no names and yields nullptr. The pointer refers into this Value and must
// not outlive it.
const Value* Value::Find(std::string_view name) const {
  for (std::size_t i = 0; i < member_names.size(); ++i) {
    if (member_names[i] == name) return &member_values[i];
  }
  return nullptr;
}

std::optional<std::int64_t> Value::AsInteger() const {
  if (kind != Kind::Number) return std::nullopt;
  // Whole numbers written another way are refused too: "1.0" and "1e3" both give nullopt.
  if (text.find_first_of(".eE") != std::string::npos) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Out-of-range text sets ec, for example 9223372036854775808, one past the largest int64.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

namespace {

// Expects a code point that is not a surrogate; ReadString has refused or combined those before
// calling. U+00E9 takes the second branch and becomes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Good for one document, since pos_ and error_ are not reset. It only views the text, which must
// stay alive while it reads.
class Reader {
 public:
  Reader(std::string_view text, Limits limits) : s_(text), limits_(limits) {}

  std::optional<Value> Document(std::string* error) {
    Value v;
    SkipSpace();
    bool ok = ReadValue(v, 1);
    if (ok) {
      SkipSpace();
      if (pos_ != s_.size()) ok = Fail("text after the value");
    }
    if (!ok) {
      if (error) *error = error_ + " at byte " + std::to_string(pos_);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Keeps the first reason and returns false, so callers can write "return Fail(...)".
  bool Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // The '\0' at the end matches none of the characters callers test for, which spares them a
  // separate end check.
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void SkipSpace() {
    while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool Literal(std::string_view word) {
    // substr stops at the end of the text, so a cut "tru" simply compares unequal.
    if (s_.substr(pos_, word.size()) != word) return Fail("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool ReadValue(Value& v, int depth) {
    if (AtEnd()) return Fail("unexpected end");
    switch (s_[pos_]) {
      case '{': return ReadObject(v, depth);
      case '[': return ReadArray(v, depth);
      case '"': v.kind = Value::Kind::String; return ReadString(v.text);
      case 't': v.kind = Value::Kind::Bool; v.boolean = true; return Literal("true");
      case 'f': v.kind = Value::Kind::Bool; return Literal("false");
      case 'n': v.kind = Value::Kind::Null; return Literal("null");
      // Any other byte lands here; ReadNumber answers "invalid value" if no number starts with it.
      default: v.kind = Value::Kind::Number; return ReadNumber(v.text);
    }
  }

  bool ReadObject(Value& v, int depth) {
    // Only containers are checked. With max_depth 8 the eighth nested container passes and the
    // ninth fails, which bounds the recursion and so the stack.
    if (depth > limits_.max_depth) return Fail("nested too deeply");
    v.kind = Value::Kind::Object;
    ++pos_;
    SkipSpace();
    if (Peek() == '}') { ++pos_; return true; }
    for (;;) {
      SkipSpace();
      // A comma leads back here, so the trailing one in {"a":1,} fails for want of a name.
      if (Peek() != '"') return Fail("expected a member name");
      std::string name;
      if (!ReadString(name)) return false;
      for (const auto& seen : v.member_names) {
        if (seen == name) return Fail("duplicate member");
      }
      SkipSpace();
      if (Peek() != ':') return Fail("expected ':'");
      ++pos_;
      SkipSpace();
      Value child;
      if (!ReadValue(child, depth + 1)) return false;
      // Both pushes happen only once the child has parsed, which keeps the vectors equally long
      // for Find.
      v.member_names.push_back(std::move(name));
      v.member_values.push_back(std::move(child));
      SkipSpace();
      if (Peek() == ',') { ++pos_; continue; }
      if (Peek() == '}') { ++pos_; return true; }
      return Fail("expected ',' or '}'");
    }
  }

  bool ReadArray(Value& v, int depth) {
    if (depth > limits_.max_depth) return Fail("nested too deeply");
    v.kind = Value::Kind::Array;
    ++pos_;
    SkipSpace();
    if (Peek() == ']') { ++pos_; return true; }
    for (;;) {
      SkipSpace();
      Value child;
      // In [1,] the closing bracket reaches ReadValue and is refused as an invalid value.
      if (!ReadValue(child, depth + 1)) return false;
      v.items.push_back(std::move(child));
      SkipSpace();
      if (Peek() == ',') { ++pos_; continue; }
      if (Peek() == ']') { ++pos_; return true; }
      return Fail("expected ',' or ']'");
    }
  }

  bool Digits() {
    std::size_t start = pos_;
    while (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool ReadNumber(std::string& out) {
    std::size_t start = pos_;
    if (Peek() == '-') ++pos_;
    // A leading zero stands alone: in 012 the 1 is left unread, and the digit check at the end of
    // this method refuses it.
    if (Peek() == '0') {
      ++pos_;
    } else if (!Digits()) {
      return Fail("invalid value");
    }
    if (Peek() == '.') {
      ++pos_;
      if (!Digits()) return Fail("invalid number");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!Digits()) return Fail("invalid number");
    }
    if (!AtEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') return Fail("leading zero");
    out.assign(s_.substr(start, pos_ - start));
    return true;
  }

  bool Hex4(std::uint32_t& cp) {
    if (pos_ + 4 > s_.size()) return Fail("short \\u escape");
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      cp <<= 4;
      if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }

  // One raw UTF-8 sequence starting at pos_, checked for shortest form and range.
  bool RawUtf8(std::string& out) {
    auto b = static_cast<unsigned char>(s_[pos_]);
    int extra = 0;
    std::uint32_t cp = 0;
    // Leads C0 and C1 could only start overlong forms, and those above F4 only values past
    // U+10FFFF, so neither is listed.
    if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; }
    else return Fail("invalid UTF-8");
    if (pos_ + extra >= s_.size()) return Fail("invalid UTF-8");
    for (int i = 1; i <= extra; ++i) {
      auto c = static_cast<unsigned char>(s_[pos_ + i]);
      if ((c & 0xC0) != 0x80) return Fail("invalid UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not settle this: E0 80 80 decodes to 0, an overlong form, and ED A0
    // 80 to the surrogate D800.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return Fail("invalid UTF-8");
    }
    out.append(s_.substr(pos_, extra + 1));
    pos_ += extra + 1;
    return true;
  }

  // Must be called with pos_ on the opening quote. Decoded text is appended, so callers pass an
  // empty string.
  bool ReadString(std::string& out) {
    ++pos_;  // opening quote
    for (;;) {
      if (AtEnd()) return Fail("unterminated string");
      // Unsigned, because a signed char would make bytes from 0x80 up negative and the control
      // character test would refuse them.
      auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') { ++pos_; return true; }
      if (c < 0x20) return Fail("control character in string");
      if (c >= 0x80) {
        if (!RawUtf8(out)) return false;
        continue;
      }
      if (c != '\\') { out += static_cast<char>(c); ++pos_; continue; }
      ++pos_;
      if (AtEnd()) return Fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (s_.substr(pos_, 2) != "\\u") return Fail("lone high surrogate");
            pos_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("lone high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail("unknown escape");
      }
    }
  }

  std::string_view s_;
  Limits limits_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Writes the low 16 bits as four digits, highest first, so larger code points must be split
// beforehand.
void AppendEscape(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::optional<Value> Parse(std::string_view text, std::string* error, Limits limits) {
  return Reader(text, limits).Document(error);
}

void AppendString(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c < 0x7F) {
      if (c == '"' || c == '\\') out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) { extra = 3; cp = c & 0x07; }
    else if (c >= 0xE0) { extra = 2; cp = c & 0x0F; }
    else if (c >= 0xC0) { extra = 1; cp = c & 0x1F; }
    if (i + extra >= utf8.size()) {
      cp = 0xFFFD;  // a cut sequence
      // Jumps to the end of the input, so the whole cut tail becomes one U+FFFD.
      extra = static_cast<int>(utf8.size() - i - 1);
    } else {
      for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // A continuation byte with no lead has extra 0, so each stray one is replaced by itself.
    if (c >= 0x80 && c < 0xC0) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // The reverse of the pairing in ReadString: U+1F600 leaves 0xF600, which splits into D83D
      // and DE00.
      cp -= 0x10000;
      AppendEscape(out, 0xD800 + (cp >> 10));
      AppendEscape(out, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendEscape(out, cp);
    }
    i += extra + 1;
  }
  out += '"';
}

}  // namespace ranks::json
