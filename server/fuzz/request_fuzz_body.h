// What the fuzz target does with one input, shared with the corpus replay test: decode it
// as a request, and check that every string the reader accepted survives being written
// back and read again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ranks/codec.h"
#include "ranks/json.h"

namespace ranks::fuzz {

inline void CheckStrings(const json::Value& v) {
  if (v.kind == json::Value::Kind::String) {
    std::string written;
    json::AppendString(written, v.text);
    auto again = json::Parse(written, nullptr);
    if (!again || again->text != v.text) std::abort();
  }
  for (const auto& item : v.items) CheckStrings(item);
  for (const auto& member : v.member_values) CheckStrings(member);
}

inline void RequestOnce(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)DecodeRequest(body, 1'000'000);
  if (auto v = json::Parse(body, nullptr, json::Limits{.max_depth = 64})) CheckStrings(*v);
}

}  // namespace ranks::fuzz
