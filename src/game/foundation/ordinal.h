// English ordinals for places: 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st, 22nd.
#pragma once
#include <string>

inline std::string Ordinal(int n) {
  int tens = (n % 100 + 100) % 100, last = (n % 10 + 10) % 10;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}
