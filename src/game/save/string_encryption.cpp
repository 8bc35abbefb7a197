/*
 * Turns a save text into Base64 over DES-CBC cipher text and back, with different answers to
 * failure. The Try functions return nullopt, EncryptDES and DecryptDES wrap them and hand the
 * input back instead, and DecipherRaw mends a few bad characters and reports blocks they touched.
 * They share one process-wide vector, loaded on first use, and each operation works on its own
 * copy because the CBC routines overwrite it. DesChain continues from the cipher blocks of its
 * previous call, so it starts afresh when the key or the vector differs.
 */
#include "game/save/string_encryption.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"

namespace {

// Takes exactly 16 digits of either case, with no prefix or blanks, high digit first: "3a" stores
// 3, then (3 << 4) | 10 = 0x3a.
std::optional<std::array<uint8_t, 8>> ParseHex8(std::string_view hex) {
  if (hex.size() != 16) return std::nullopt;
  std::array<uint8_t, 8> out{};
  for (size_t i = 0; i < 16; ++i) {
    char c = hex[i];
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0) return std::nullopt;
    out[i / 2] = static_cast<uint8_t>((out[i / 2] << 4) | v);
  }
  return out;
}

struct IvState {
  bool filled = false;
  std::array<uint8_t, 8> keys{};
};
IvState& Iv() {
  static IvState s;
  return s;
}

// The default goes in and `filled` is set before the asset is read, so each early return leaves a
// usable vector, and a bad file is reported once per fill rather than at each Keys() call. A
// missing file or member is a normal case and stays silent.
void FillFromSetting(IvState& s) {
  // The optional is dereferenced unchecked, so kDefaultKeysHex must stay 16 hex digits.
  s.keys = *ParseHex8(StringEncryption::kDefaultKeysHex);
  s.filled = true;
  auto text = engine::ReadAssetText(StringEncryption::kSettingsAsset);
  if (!text) return;
  const std::string where = engine::AssetPath(StringEncryption::kSettingsAsset);
  // With exceptions switched off, a syntax error gives a discarded value instead of a throw out of
  // Keys().
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Debug::LogError(where + ": not a JSON object; the DES vector stays " + std::string(StringEncryption::kDefaultKeysHex));
    return;
  }
  auto it = doc.find("desIV");
  if (it == doc.end()) return;
  std::optional<std::array<uint8_t, 8>> v;
  if (it->is_string()) v = ParseHex8(it->get<std::string>());
  if (!v) {
    engine::Debug::LogError(where + ": \"desIV\" must be 16 hex digits; the DES vector stays " + std::string(StringEncryption::kDefaultKeysHex));
    return;
  }
  s.keys = *v;
}

// Matches nettle's generic cipher signature, whose context is a const void*; calling des_encrypt
// through a cast function pointer would be undefined behaviour.
void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

struct Des {
  des_ctx ctx;
  // Reads 8 bytes whatever the length of `key8`, so callers check the size first.
  explicit Des(std::string_view key8) {
    // des_set_key reports weak keys by returning 0 but still schedules them; we use them.
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key8.data()));
  }
};

}  // namespace

namespace save_text {

// Steps by lead byte and ends a sequence early at the first byte that is not a continuation, so
// malformed input still advances and is counted. The result is a view into `s`, and its byte
// length can exceed `count`: "abcdefgé" has 8 characters but 9 bytes, which is why the callers
// test the size too.
std::optional<std::string_view> FirstCharacters(std::string_view s, size_t count) {
  size_t i = 0, n = 0;
  while (n < count) {
    if (i >= s.size()) return std::nullopt;
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    size_t k = 1;
    while (k < len && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
    i += k;
    ++n;
  }
  return s.substr(0, i);
}

std::string DecodeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char b = at(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t len = 0;
    // Narrowing the second byte shuts out overlong forms (E0, F0), surrogates (ED) and values
    // above U+10FFFF (F4), which a plain continuation test would let through.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC) len = 3;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (b >= 0xEE && b <= 0xEF) len = 3;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) len = 4;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    size_t k = 1;
    if (len) {
      for (; k < len && i + k < s.size(); ++k) {
        unsigned char c = at(i + k);
        bool ok = (k == 1) ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!ok) break;
      }
    }
    if (len && k == len) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";  // one U+FFFD per maximal invalid part
      // Skips only the bytes that fitted, so the offending one is examined again: E4 B8 41 gives
      // one U+FFFD with k = 2, then "A".
      i += k;
    }
  }
  return out;
}

}  // namespace save_text

const std::array<uint8_t, 8>& StringEncryption::Keys() {
  IvState& s = Iv();
  if (!s.filled) FillFromSetting(s);
  return s.keys;
}

// Marks the state as filled, so the setting is not read afterwards and cannot replace this vector
// until ResetKeys is called.
bool StringEncryption::SetKeysHex(std::string_view hex) {
  auto v = ParseHex8(hex);
  if (!v) return false;
  Iv().keys = *v;
  Iv().filled = true;
  return true;
}

void StringEncryption::ResetKeys() { Iv().filled = false; }

std::optional<std::string> StringEncryption::TryEncryptDES(std::string_view plain, std::string_view key) {
  auto key8 = save_text::FirstCharacters(key, 8);
  if (!key8 || key8->size() != DES_KEY_SIZE) return std::nullopt;
  Des des(*key8);
  // A text that already ends on a block boundary gets a whole extra block (16 bytes give 8, 13
  // give 3), so deciphering finds a padding length in the last byte in either case.
  const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;  // 1..8
  std::vector<uint8_t> buf(plain.size() + pad);
  std::memcpy(buf.data(), plain.data(), plain.size());
  std::memset(buf.data() + plain.size(), static_cast<int>(pad), pad);
  std::array<uint8_t, 8> iv = Keys();
  cbc_encrypt(&des.ctx, EncryptBlocks, DES_BLOCK_SIZE, iv.data(), buf.size(), buf.data(), buf.data());
  std::string out(BASE64_ENCODE_RAW_LENGTH(buf.size()), '\0');
  base64_encode_raw(out.data(), buf.size(), buf.data());
  return out;
}

namespace {
// Base64 decoding and DES-CBC deciphering of whole blocks; nullopt when `base64` is not
// Base64 or not whole blocks. The padding is left in.
std::optional<std::vector<uint8_t>> DecipherBlocks(std::string_view base64, std::string_view key) {
  std::vector<uint8_t> buf(BASE64_DECODE_LENGTH(base64.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // Goes in as the upper bound and comes back as the true byte count, to which the buffer is then
  // cut.
  size_t len = buf.size();
  if (!base64_decode_update(&ctx, &len, buf.data(), base64.size(), base64.data()) || !base64_decode_final(&ctx))
    return std::nullopt;
  // Also guarantees at least one block, which GoodPadding needs for back() and for its
  // subtraction.
  if (len == 0 || len % DES_BLOCK_SIZE != 0) return std::nullopt;
  buf.resize(len);
  Des des(key);
  std::array<uint8_t, 8> iv = StringEncryption::Keys();
  cbc_decrypt(&des.ctx, DecryptBlocks, DES_BLOCK_SIZE, iv.data(), len, buf.data(), buf.data());
  return buf;
}

// The padding length when the last block ends in good PKCS#7 padding, else 0.
size_t GoodPadding(const std::vector<uint8_t>& buf) {
  // An ending of 03 03 03 gives 3, while 02 03 03 gives 0. Another vector garbles only the first
  // block, so a longer text still passes this test.
  const uint8_t pad = buf.back();
  if (pad < 1 || pad > DES_BLOCK_SIZE) return 0;
  for (size_t k = buf.size() - pad; k < buf.size(); ++k)
    if (buf[k] != pad) return 0;
  return pad;
}
}  // namespace

std::optional<std::string> StringEncryption::TryDecryptDES(std::string_view base64, std::string_view key) {
  if (key.size() != DES_KEY_SIZE) return std::nullopt;
  auto buf = DecipherBlocks(base64, key);
  if (!buf) return std::nullopt;
  const size_t pad = GoodPadding(*buf);
  if (pad == 0) return std::nullopt;
  return save_text::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(buf->data()), buf->size() - pad));
}

std::optional<StringEncryption::RawDecipher> StringEncryption::DecipherRaw(std::string_view base64,
                                                                           std::string_view key) {
  if (key.size() != DES_KEY_SIZE || base64.empty()) return std::nullopt;
  auto isBase64 = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  };
  // Padding '=' is allowed only at the very end.
  size_t body = base64.size();
  while (body > 0 && base64.size() - body < 2 && base64[body - 1] == '=') --body;
  std::string text(base64);
  std::vector<size_t> repaired;
  constexpr size_t kMaxRepairs = 4;
  for (size_t i = 0; i < body; ++i) {
    if (isBase64(text[i])) continue;
    // More than a few, or a record separator: this is not a damaged cipher text.
    if (repaired.size() == kMaxRepairs || text[i] == '|') return std::nullopt;
    // 'A' stands for six zero bits and keeps the length, so the characters around it still decode
    // to the same bits.
    text[i] = 'A';
    repaired.push_back(i);
  }
  // Replacing characters keeps the length a multiple of 4; another length means some were lost or
  // added, and positions no longer map to blocks.
  if (!repaired.empty() && text.size() % 4 != 0) return std::nullopt;
  auto buf = DecipherBlocks(text, key);
  if (!buf) return std::nullopt;
  RawDecipher out;
  const size_t blocks = buf->size() / DES_BLOCK_SIZE;
  for (size_t i : repaired) {
    // A changed cipher block garbles its own plain block and changes one bit of the next.
    const size_t block = i * 3 / 4 / DES_BLOCK_SIZE;
    // Character 32 starts at byte 32 * 3 / 4 = 24, the first of block 3, so blocks 3 and 4 are
    // listed. The bound drops a neighbour past the end, and the search keeps repairs close
    // together from listing a block twice.
    for (size_t b = block; b < std::min(block + 2, blocks); ++b)
      if (std::find(out.suspectBlocks.begin(), out.suspectBlocks.end(), b) == out.suspectBlocks.end())
        out.suspectBlocks.push_back(b);
  }
  const size_t pad = GoodPadding(*buf);
  out.paddingGood = pad > 0;
  // With bad padding `pad` is 0, so the last block is kept whole.
  out.bytes.assign(reinterpret_cast<const char*>(buf->data()), buf->size() - pad);
  return out;
}

std::string StringEncryption::EncryptDES(std::string_view encryptString, std::string_view encryptKey) {
  if (encryptString.empty()) return std::string(encryptString);
  if (auto out = TryEncryptDES(encryptString, encryptKey)) return std::move(*out);
  return std::string(encryptString);
}

std::string StringEncryption::DecryptDES(std::string_view decryptString, std::string_view decryptKey) {
  if (decryptString.empty()) return std::string(decryptString);
  if (auto out = TryDecryptDES(decryptString, decryptKey)) return std::move(*out);
  engine::Debug::Log("catch");
  return std::string(decryptString);
}

// The returned reference is to a member, so its text changes with the next call; copy it to keep
// it.
const std::string& DesChain::Encrypt(std::string_view plain, std::string_view key) {
  kept_ = 0;
  auto key8 = save_text::FirstCharacters(key, 8);
  if (plain.empty() || !key8 || key8->size() != DES_KEY_SIZE) {
    // EncryptDES's fallbacks: nothing to chain on.
    valid_ = false;
    // The fallback text matches no cipher blocks, hence the cleared `valid_`: the next call has to
    // encipher from the start.
    base64_ = StringEncryption::EncryptDES(plain, key);
    return base64_;
  }
  const std::array<uint8_t, 8>& iv = StringEncryption::Keys();
  size_t from = 0;  // the first block enciphered again
  if (valid_ && *key8 == key_ && iv == iv_) {
    if (plain == plain_) {
      kept_ = blocks_.size() / DES_BLOCK_SIZE;
      return base64_;
    }
    // If 21 bytes agree, from = 21 / 8 = 2 and blocks 0 and 1 stay. If a 13-byte text merely
    // grows, from = 1, so the block that held its padding is redone.
    const size_t same = std::mismatch(plain.begin(), plain.begin() + std::min(plain.size(), plain_.size()), plain_.begin()).first -
                        plain.begin();
    from = same / DES_BLOCK_SIZE;  // the blocks before hold plain bytes only, all unchanged
  }
  const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;  // 1..8
  blocks_.resize(plain.size() + pad);
  const size_t start = from * DES_BLOCK_SIZE;
  // Enciphering runs in place, so from `start` on the buffer still holds old cipher bytes and
  // needs the plain text copied in again.
  std::memcpy(blocks_.data() + start, plain.data() + start, plain.size() - start);
  std::memset(blocks_.data() + plain.size(), static_cast<int>(pad), pad);
  Des des(*key8);
  std::array<uint8_t, 8> chain = iv;
  // The last kept cipher block takes the place of the vector, as it would in an unbroken CBC run.
  if (from > 0) std::memcpy(chain.data(), blocks_.data() + start - DES_BLOCK_SIZE, DES_BLOCK_SIZE);
  cbc_encrypt(&des.ctx, EncryptBlocks, DES_BLOCK_SIZE, chain.data(), blocks_.size() - start, blocks_.data() + start,
              blocks_.data() + start);
  // Base64 in groups of 3 bytes: the groups wholly before `start` keep their 4 characters.
  const size_t group = start / 3;
  // For start = 16, group is 5 and encoding resumes at byte 15, character 20. With 24 bytes in
  // all, the remaining 9 make 12 characters and fill the 32 exactly.
  base64_.resize(BASE64_ENCODE_RAW_LENGTH(blocks_.size()));
  base64_encode_raw(base64_.data() + 4 * group, blocks_.size() - 3 * group, blocks_.data() + 3 * group);
  // Text, key and vector must describe the same call as `blocks_` and `base64_`; a stale copy
  // would make the next call keep the wrong blocks.
  plain_.assign(plain);
  key_.assign(*key8);
  iv_ = iv;
  valid_ = true;
  kept_ = from;
  return base64_;
}
