// Reading the "GameData" entry when it may have been damaged after it was written (a hand
// edit, a sync tool, another initialisation vector): the file's checksum is then right,
// but some records inside the cipher text are not.
//
// Deciphering under DES-CBC, a changed cipher block turns its own 8 plain bytes into
// noise and changes one bit of the next block; another vector turns the first block into
// noise. Noise shows as bytes a save text does not hold (control bytes, broken UTF-8,
// two-byte UTF-8), so a block with one of them is taken as damaged, with the block after
// it; eight random bytes pass for text about once in a thousand. Every record touching a
// damaged block is dropped and named. A record of clean bytes that does not read as
// "type|#|key|#|value" is as the store wrote it (a key or text holding a separator): it
// is skipped with a warning, as before, but is not damage.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct StoreReading {
  // The intact records joined by "|*|", UTF-8 decoded: what GameData::Load reads.
  std::string text;
  // One line per dropped record: its place (1 = the first) and what of it is legible,
  // noise shown as '?'.
  std::vector<std::string> lost;
  size_t kept = 0;        // records in `text`
  bool damaged = false;   // a record was dropped as damaged
};

// The records of a stored entry under `key`. An entry that is no cipher text for this key
// (written in the clear, or under a key that is not 8 bytes) is read as clear text, as
// StringEncryption::DecryptDES does, without damage checks.
StoreReading ReadStoreEntry(std::string_view stored, std::string_view key);
