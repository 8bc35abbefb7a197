// StringEncryption: DES (FIPS 46-3) in CBC mode with PKCS#7 padding, and
// standard Base64, as the save store uses them.
//
// The initialisation vector `Keys` is a setting of the cipher: assets/Config/SaveSettings.json
// member "desIV" (16 hex digits) when present, else 3a5c710e9b24d6f8; SetKeysHex changes it
// at run time. A store written under one vector can be read back only under the same one.
//
// Key rules, as the design has them: EncryptDES takes the first 8 characters of its key and
// needs them to be exactly 8 bytes of UTF-8, otherwise it returns its input (the store is
// then written in the clear). DecryptDES takes its whole key, which must be 8 bytes. Weak
// and semi-weak DES keys are accepted (so is every key the openssl tool accepts); the parity
// bits of the key bytes are ignored, as DES does.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringEncryption {
 public:
  static constexpr std::string_view kDefaultKeysHex = "3a5c710e9b24d6f8";
  static constexpr std::string_view kSettingsAsset = "Config/SaveSettings.json";

  // The DES initialisation vector, filled from the setting on first use.
  static const std::array<uint8_t, 8>& Keys();
  // Sets the vector from 16 hex digits; false (and no change) when `hex` is not that.
  static bool SetKeysHex(std::string_view hex);
  // Forgets the vector; the next use reads the setting again.
  static void ResetKeys();

  // The Base64 cipher text of `encryptString` under the first 8 characters of
  // `encryptKey`; the input unchanged when it is empty or enciphering fails.
  static std::string EncryptDES(std::string_view encryptString, std::string_view encryptKey);
  // The plain text of the Base64 cipher text `decryptString` under `decryptKey`; the input
  // unchanged when it is empty, and, after the log line "catch", when deciphering fails.
  static std::string DecryptDES(std::string_view decryptString, std::string_view decryptKey);

  // The same without the fallbacks: nullopt when the operation fails.
  static std::optional<std::string> TryEncryptDES(std::string_view plain, std::string_view key);
  static std::optional<std::string> TryDecryptDES(std::string_view base64, std::string_view key);

  // Deciphering a store that may be damaged: the plain bytes as they are (not UTF-8
  // decoded), and which cipher blocks cannot be trusted. A few characters that are not
  // Base64 (a hand edit) are read as 'A', and the blocks they fall in are marked. Nullopt
  // when `base64` is no cipher text for this key at all: a key that is not 8 bytes, text
  // that is not Base64, or not whole blocks.
  struct RawDecipher {
    std::string bytes;         // without the padding when the padding is good
    bool paddingGood = false;  // false: `bytes` holds every block, the last one suspect
    std::vector<size_t> suspectBlocks;  // 8-byte blocks of `bytes` changed by the repair
  };
  static std::optional<RawDecipher> DecipherRaw(std::string_view base64, std::string_view key);
};

// Enciphering a text that changes a little between calls, with exactly EncryptDES's result.
// In CBC each cipher block depends only on the plain blocks up to it, so the blocks
// before the first changed byte are kept from the last call and only the rest is
// enciphered again (and its Base64 written again). The save store keeps one: a change to
// a record late in its text re-enciphers from that record on.
class DesChain {
 public:
  const std::string& Encrypt(std::string_view plain, std::string_view key);
  // Cipher blocks the last call kept rather than enciphered (tests, benchmarks).
  size_t keptBlocks() const { return kept_; }

 private:
  bool valid_ = false;
  std::string plain_, key_, base64_;
  std::array<uint8_t, 8> iv_{};
  std::vector<uint8_t> blocks_;  // the cipher, padding included
  size_t kept_ = 0;
};

// Helpers shared with the store.
namespace save_text {
// The first `count` characters (UTF-8 code points) of `s`; nullopt when `s` has fewer.
std::optional<std::string_view> FirstCharacters(std::string_view s, size_t count);
// `s` with every invalid UTF-8 sequence replaced by U+FFFD, as a UTF-8 decoder does.
std::string DecodeUtf8(std::string_view s);
}  // namespace save_text
