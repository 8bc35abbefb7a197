// Numbers as the configuration tables hold them, in text ("0.4", "26").
#pragma once
#include <string>

// A decimal text; `fallback` when it is not a number.
float ParseDecimal(const std::string& text, float fallback);
int ParseWhole(const std::string& text, int fallback);
