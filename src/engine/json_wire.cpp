/*
 * Builds JSON text by appending to one string. Values and keys pass through BeforeValue, which
 * decides on the comma from a stack holding one flag per open container. Strings are decoded from
 * UTF-8 one code point at a time and written back as ASCII, with escapes where needed.
 */
#include "engine/json_wire.h"

#include <cassert>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendEscape(std::string& out, unsigned unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

void AppendCodePoint(std::string& out, char32_t c) {
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c >= 0x20 && c <= 0x7E) {
    out += static_cast<char>(c);
  } else if (c <= 0xFFFF) {
    AppendEscape(out, c);
  } else {
    // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose top bits give D83D
    // and low ten bits DE00.
    c -= 0x10000;
    AppendEscape(out, 0xD800 + (c >> 10));
    AppendEscape(out, 0xDC00 + (c & 0x3FF));
  }
}

// Decodes one code point at `i` and moves past it. A malformed sequence yields U+FFFD for
// its longest valid beginning (at least one byte), so the byte that broke it starts anew.
char32_t Decode(std::string_view s, std::size_t& i) {
  // The caller must ensure i < s.size(), as the lead byte is read unchecked. Example: E2 82 AC
  // builds 0x2, 0x82, then 0x20AC.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = b(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra;
  char32_t c;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF cannot begin a character, so one byte is
    // consumed.
    ++i;
    return kReplacement;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return kReplacement;
    }
    unsigned char cont = b(j);
    unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
    if (cont < min || cont > max) {
      // The offending byte is not consumed: E2 82 41 gives one U+FFFD and then 'A'.
      i = j;
      return kReplacement;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i = j;
  return c;
}

}  // namespace

// The view must not point into `out`, because appending may move its buffer.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t i = 0; i < utf8.size();) AppendCodePoint(out, Decode(utf8, i));
  out += '"';
}

void JsonWriter::BeforeValue() {
  // The key already wrote any comma needed, so its value only clears the flag.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void JsonWriter::Open(char bracket) {
  // Runs before the push so that the comma and the flag belong to the parent container, not the
  // new one.
  BeforeValue();
  out_ += bracket;
  first_.push_back(true);
}

void JsonWriter::Close(char bracket) {
  assert(!first_.empty() && !afterKey_ && "closing a container that is not open, or a key without a value");
  first_.pop_back();
  out_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() { return Open('{'), *this; }
JsonWriter& JsonWriter::EndObject() { return Close('}'), *this; }
JsonWriter& JsonWriter::BeginArray() { return Open('['), *this; }
JsonWriter& JsonWriter::EndArray() { return Close(']'), *this; }

JsonWriter& JsonWriter::Key(std::string_view utf8) {
  assert(!first_.empty() && !afterKey_ && "a key belongs inside an object");
  BeforeValue();
  AppendJsonString(out_, utf8);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendJsonString(out_, utf8);
  return *this;
}

JsonWriter& JsonWriter::Number(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

}  // namespace engine
