/*
 * Walks the text once with a single index, one row per outer pass and one cell per inner pass. A
 * row with a stray quote is still read to its line end, so parsing resumes cleanly at the next
 * row. An unclosed quote consumes the rest of the text.
 */
#include "game/config/csv.h"

std::vector<CsvRow> ParseCsv(std::string_view text, std::vector<CsvError>& errors) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRow> rows;
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRow row;
    // Taken before the cells are read, because a line break inside quotes advances `line` while
    // the row is still open.
    row.line = line;
    std::string cell;
    bool bad = false;
    std::string why;
    bool rowEnded = false;
    bool anyContent = false;
    while (!rowEnded) {
      cell.clear();
      if (i < text.size() && text[i] == '"') {
        anyContent = true;
        ++i;
        bool closed = false;
        while (i < text.size()) {
          char c = text[i++];
          if (c == '"') {
            if (i < text.size() && text[i] == '"') {
              cell += '"';
              ++i;
            } else {
              closed = true;
              break;
            }
          } else {
            if (c == '\n') ++line;
            cell += c;
          }
        }
        if (!closed) {
          bad = true;
          why = "a quoted cell is not closed";
          i = text.size();
          rowEnded = true;
          break;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          bad = true;
          why = "text after the closing quote of a cell";
        }
      }
      // After a well-formed quoted cell this only skips the CR of a line end; a lone CR elsewhere
      // stays in the cell.
      while (i < text.size() && text[i] != ',' && text[i] != '\n') {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) {
          ++i;
          continue;
        }
        if (text[i] == '"') {
          bad = true;
          why = "a quote inside an unquoted cell";
        }
        anyContent = true;
        cell += text[i++];
      }
      row.cells.push_back(cell);
      if (i >= text.size()) {
        rowEnded = true;
      } else if (text[i] == ',') {
        // A comma keeps the row open, so "a," at the end of the text gives two cells, the second
        // empty.
        anyContent = true;
        ++i;
      } else {  // '\n'
        ++i;
        ++line;
        rowEnded = true;
      }
    }
    if (bad) {
      errors.push_back({row.line, why});
      continue;
    }
    if (!anyContent) continue;  // a blank line
    rows.push_back(std::move(row));
  }
  return rows;
}
