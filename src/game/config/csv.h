// Rows of text cells from a CSV file (RFC 4180: commas, double-quoted cells with "" for a
// quote, LF or CRLF line ends, an optional UTF-8 byte-order mark). Blank lines are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
  int line = 0;  // 1-based line of the row's first character
  std::vector<std::string> cells;
};

struct CsvError {
  int line = 0;
  std::string message;
};

// Parses `text`; rows that are malformed (a stray or unterminated quote) are left out and
// reported in `errors`, the rest are returned in order.
std::vector<CsvRow> ParseCsv(std::string_view text, std::vector<CsvError>& errors);
