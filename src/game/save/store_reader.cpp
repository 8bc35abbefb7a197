#include "game/save/store_reader.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/save/game_data.h"
#include "game/save/string_encryption.h"

namespace {

constexpr size_t kBlock = 8;

// Marks every byte of `raw` that a save text does not hold: C0 controls other than tab
// and line breaks, DEL, the bytes of invalid UTF-8 sequences, and two-byte sequences
// (U+0080..U+07FF: the game's texts are ASCII and CJK, three bytes each). Random bytes
// form a two-byte sequence about once in thirty places.
std::vector<bool> NoiseBytes(std::string_view raw) {
  std::vector<bool> noise(raw.size(), false);
  size_t i = 0;
  while (i < raw.size()) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if (b < 0x80) {
      noise[i] = (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
      ++i;
      continue;
    }
    const size_t len = engine::Utf8Length(raw, i);
    if (len == 0 || len == 2)
      for (size_t m = i; m < i + std::max<size_t>(len, 1); ++m) noise[m] = true;
    i += std::max<size_t>(len, 1);
  }
  return noise;
}

// The 8-byte blocks of `raw` that are noise: holding a byte a save text never holds.
std::vector<bool> NoisyBlocks(std::string_view raw) {
  const size_t blocks = (raw.size() + kBlock - 1) / kBlock;
  std::vector<bool> noisy(blocks, false);
  const std::vector<bool> noise = NoiseBytes(raw);
  for (size_t b = 0; b < blocks; ++b) {
    size_t n = 0;
    for (size_t k = b * kBlock; k < std::min(raw.size(), (b + 1) * kBlock); ++k) n += noise[k];
    noisy[b] = n >= 1;
  }
  return noisy;
}

// The blocks that cannot be trusted: the noisy ones and the block after each, those the
// decipher marked, and the last one when the padding is bad.
std::vector<bool> SuspectBlocks(const std::vector<bool>& noisy, const StringEncryption::RawDecipher& d) {
  const size_t blocks = noisy.size();
  std::vector<bool> suspect(blocks, false);
  for (size_t b : d.suspectBlocks)
    if (b < blocks) suspect[b] = true;
  if (!d.paddingGood && blocks > 0) suspect[blocks - 1] = true;
  for (size_t b = 0; b < blocks; ++b)
    if (noisy[b]) {
      suspect[b] = true;
      if (b + 1 < blocks) suspect[b + 1] = true;
    }
  return suspect;
}

enum class Form { Good, Malformed, BadNumber };

// Whether `record` reads as a record Load keeps.
Form FormOf(std::string_view record) {
  std::string_view fields[3];
  size_t count = 0, start = 0;
  const std::string_view delim = GameData::_smallDelimiter;
  while (start <= record.size()) {
    size_t at = record.find(delim, start);
    size_t end = at == std::string_view::npos ? record.size() : at;
    if (end > start) {
      if (count < 3) fields[count] = record.substr(start, end - start);
      ++count;
    }
    if (at == std::string_view::npos) break;
    start = at + delim.size();
  }
  if (count != 3) return Form::Malformed;
  if (fields[0] == "2") return Form::Good;
  if (fields[0] != "1") return Form::Malformed;
  int v = 0;
  auto [end, ec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), v);
  return ec == std::errc() && end == fields[2].data() + fields[2].size() ? Form::Good : Form::BadNumber;
}

// "2|#|key|#|": a text record of an empty text, which the store writes but never reads
// back.
bool EmptyText(std::string_view record) {
  const std::string_view delim = GameData::_smallDelimiter;
  if (record.substr(0, 1 + delim.size()) != "2|#|") return false;
  const std::string_view rest = record.substr(1 + delim.size());
  return rest.size() > delim.size() && rest.find(delim) == rest.size() - delim.size();
}

// What a person can still read of a dropped record: noise blocks and unprintable bytes
// shown as '?'.
std::string Legible(std::string_view record, size_t offset, const std::vector<bool>& noisy) {
  constexpr size_t kShown = 60;
  std::string out;
  for (size_t i = 0; i < record.size() && out.size() < kShown; ++i) {
    auto c = static_cast<unsigned char>(record[i]);
    bool legible = !noisy[(offset + i) / kBlock];
    out += legible && c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (record.size() > kShown) out += "...";
  return out;
}

}  // namespace

StoreReading ReadStoreEntry(std::string_view stored, std::string_view key) {
  StoreReading r;
  if (stored.empty()) return r;
  auto d = StringEncryption::DecipherRaw(stored, key);
  if (!d) {
    // Not a cipher text under this key: the clear-text path of DecryptDES.
    r.text = StringEncryption::DecryptDES(stored, key);
    return r;
  }
  // The strict decipher fails exactly when the padding is bad or the text needed mending.
  if (!d->paddingGood || !d->suspectBlocks.empty()) engine::Debug::Log("catch");
  const std::string& raw = d->bytes;
  const std::vector<bool> noisy = NoisyBlocks(raw);
  const std::vector<bool> suspect = SuspectBlocks(noisy, *d);
  r.damaged = std::find(suspect.begin(), suspect.end(), true) != suspect.end();
  const std::string_view all(raw);
  const std::string_view delim = GameData::_bigDelimiter;
  size_t start = 0, number = 0;
  std::string kept;
  while (start <= all.size()) {
    size_t at = all.find(delim, start);
    size_t end = at == std::string_view::npos ? all.size() : at;
    if (end > start) {
      ++number;
      const std::string_view record = all.substr(start, end - start);
      bool touched = false;
      for (size_t b = start / kBlock; b <= (end - 1) / kBlock && !touched; ++b) touched = suspect[b];
      const Form form = touched ? Form::Malformed : FormOf(record);
      const std::string what = "record " + std::to_string(number) + " \"" + Legible(record, start, noisy) + "\"";
      if (touched) {
        r.lost.push_back(what);
        r.damaged = true;
      } else if (form == Form::Malformed && !EmptyText(record)) {
        // Clean bytes as the store wrote them: a key or text holding a separator splits
        // its record. Not damage, but no longer silent.
        engine::Debug::LogWarning("GameData: skipped " + what + ": not \"type|#|key|#|value\"");
      }
      // A record whose number does not read goes on to Load, which names it in a warning.
      if (form != Form::Malformed) {
        if (!kept.empty()) kept += delim;
        kept += record;
        r.kept += form == Form::Good;
      }
    }
    if (at == std::string_view::npos) break;
    start = at + delim.size();
  }
  r.text = save_text::DecodeUtf8(kept);
  return r;
}
