// Fuzz target: the save entry's load and decipher path. The first byte chooses what the
// rest is: 0 a stored entry as found in the preferences (Base64 or clear text), 1 a save
// text that is enciphered first (reaching the record parser through a good cipher), 2 a
// save text enciphered and then changed at one place (damage inside a good file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "game/save/store_reader.h"
#include "game/save/string_encryption.h"

namespace {
constexpr const char* kKey = "3d1219c7";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  // The vector's setting file is not read: the default vector is used.
  StringEncryption::SetKeysHex(StringEncryption::kDefaultKeysHex);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string stored;
  switch (data[0] % 3) {
    case 0: stored = rest; break;
    case 1: stored = StringEncryption::EncryptDES(rest, kKey); break;
    case 2: {
      if (rest.size() < 2) return 0;
      stored = StringEncryption::EncryptDES(rest.substr(2), kKey);
      if (stored.empty()) return 0;
      stored[static_cast<unsigned char>(rest[0]) % stored.size()] = rest[1];
      break;
    }
  }
  const StoreReading r = ReadStoreEntry(stored, kKey);
  // Every record handed on is a whole one: never more than the entry could hold.
  if (r.text.size() > 3 * stored.size() + 16) std::abort();
  // A good cipher of a text deciphers back to that text, as a UTF-8 decoder reads it.
  if (data[0] % 3 == 1 && !rest.empty()) {
    auto back = StringEncryption::TryDecryptDES(stored, kKey);
    if (!back || *back != save_text::DecodeUtf8(rest)) std::abort();
  }
  // Damage at one place never hands on a record the text did not hold.
  if (data[0] % 3 == 2 && r.text != stored) {
    const std::string original = "|*|" + save_text::DecodeUtf8(rest.substr(2)) + "|*|";
    size_t start = 0;
    while (start <= r.text.size()) {
      size_t at = r.text.find("|*|", start);
      size_t end = at == std::string::npos ? r.text.size() : at;
      const std::string record = r.text.substr(start, end - start);
      if (!record.empty() && original.find("|*|" + record + "|*|") == std::string::npos) std::abort();
      if (at == std::string::npos) break;
      start = at + 3;
    }
  }
  StringEncryption::DecryptDES(stored, kKey);
  engine::Debug::ClearRecent();
  return 0;
}
