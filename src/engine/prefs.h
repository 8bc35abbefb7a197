// Player preferences: the engine's persistent key-value store of text entries.
//
// The entries live in memory and reach storage on Save(), in the data directory:
//
//   <data-dir>/prefs.json          a whole generation, written now and then
//   <data-dir>/prefs.json.journal  the generations written since, in two slots
//   <data-dir>/prefs.json.bak      the whole generation before prefs.json
//   <data-dir>/prefs.json.tmp, prefs.json.journal.tmp
//                                  a write in progress (never read)
//   <data-dir>/prefs.json.damaged-<time>, prefs.json.bak.damaged-<time>
//                                  a file that failed its check at load, kept for a person
//                                  (a recovery copy, see below)
//
// A generation is one line of JSON: {"rollrun-prefs": 1, "generation": n, "crc32":
// "xxxxxxxx", "entries": {key: text, ...}}; the CRC-32 covers the entries' JSON text exactly
// as written, so a truncated, garbled or bit-flipped one is caught, not half-read. A
// journal record also names the prefs.json it follows ("base": its generation,
// "baseCrc32": its entries' CRC-32).
//
// Save() writes one durable sync: the new generation over the journal slot that does not
// hold the newest record, in place (the file keeps its size and blocks, so no directory
// or size change needs syncing). Killed at any moment, the other slot (or prefs.json)
// still holds the old state. The first save, a generation that outgrows its slot, and
// every hundredth save write prefs.json whole instead: prefs.json.tmp, sync, the current
// file kept as .bak through a second link, rename, sync of the directory; a new journal
// (two blank slots) is made the same way when needed. Loading takes prefs.json and then
// the newest good journal record that follows it; when prefs.json is missing or damaged
// the damage is logged (file name and reason) and the .bak generation is loaded instead
// (the journal, which followed the lost file, is then not used). A damaged file never
// replaces a good .bak: the rotation to .bak only happens when the current file is good.
//
// Main thread only. Loading happens on first use, from the data directory set before.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PlayerPrefs {
 public:
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the entries durably when anything changed since the last good write; true
  // when storage holds what memory holds. A failed write is logged and retried by the
  // next Save.
  static bool Save();

  // Every entry, sorted by key (the automation dump).
  static std::vector<std::pair<std::string, std::string>> Entries();

  // The data directory: the app passes --data-dir DIR; the default is
  // $XDG_DATA_HOME/rollrun, else ~/.local/share/rollrun. Setting it drops the entries
  // in memory (unsaved changes are lost) and the next use loads from the new place.
  static void SetDataDirectory(std::string dir);
  static const std::string& DataDirectory();
  static std::string DefaultDataDirectory();
  static std::string FilePath();     // <data-dir>/prefs.json
  static std::string JournalPath();  // <data-dir>/prefs.json.journal
  // Forgets the entries in memory; the next use loads from storage again (a "restart").
  static void Reload();

  // What the last load found, for tests and the dump.
  struct LoadReport {
    std::string loadedFrom;   // prefs.json or .bak, or empty when starting empty
    uint64_t generation = 0;  // the generation loaded (0 when starting empty)
    bool fromJournal = false; // that generation came from the journal of prefs.json
    bool primaryDamaged = false;
    bool backupDamaged = false;
  };
  static const LoadReport& LastLoad();
};

// Writes `contents` to `path` atomically and durably: `path`.tmp, sync, rename, sync of
// the directory. The directory is created when missing. Failures are logged with the path;
// false then, and `path` is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view contents);
// Creates `dir` and its parents; false (logged) when that fails.
bool MakeDirectories(const std::string& dir);

uint32_t Crc32(std::string_view bytes);
// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i);

// Recovery copies: files kept for a person after damage, named
// `<base>-YYYYMMDDTHHMMSSZ` (UTC; `-0001`, `-0002`... for more in the same second). A copy is
// never overwritten; after each new one, only the newest kRecoveryCopies of that base are
// kept. `base` is a full path such as "<data-dir>/prefs.json.damaged".
inline constexpr int kRecoveryCopies = 5;
// Moves the file at `path` aside as a new copy of `base`; the copy's path, or empty
// (logged) when it cannot be moved.
std::string MoveToRecoveryCopy(const std::string& path, const std::string& base);
// Writes `contents` durably as a new copy of `base`; the copy's path, or empty (logged).
std::string WriteRecoveryCopy(const std::string& base, std::string_view contents);
// The copies of `base` there are, oldest first.
std::vector<std::string> RecoveryCopies(const std::string& base);

}  // namespace engine
