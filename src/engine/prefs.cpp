#include "engine/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr std::string_view kFileName = "prefs.json";
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kEntriesMember = ",\"entries\":";
// The journal's slots start on page boundaries, so writing one never rewrites a block of
// the other.
constexpr size_t kPage = 4096;
// Journal writes between two whole writes of prefs.json.
constexpr uint64_t kJournalRun = 100;

// A whole generation file as it is on storage: the journal's records name the one they
// follow by its generation and the checksum of its entries.
struct Base {
  uint64_t generation = 0;
  uint32_t crc = 0;
  bool operator==(const Base&) const = default;
};

struct State {
  bool loaded = false;
  bool dirSet = false;
  std::string dir;
  std::map<std::string, std::string, std::less<>> entries;
  bool dirty = false;
  // prefs.json on disk is a good generation (loaded or written by us), so a save may move
  // it to .bak. A damaged or missing one is never rotated over a good backup.
  bool primaryGood = false;
  Base base;  // prefs.json, when primaryGood
  // The highest generation number loaded or seen; the next write takes the one after.
  uint64_t generation = 0;
  // The journal: its slot size (0: none to write to) and the generation each slot holds
  // on top of `base` (0: free).
  size_t slotSize = 0;
  uint64_t slotGeneration[2] = {0, 0};
  PlayerPrefs::LoadReport report;
};

State& S() {
  static State s;
  return s;
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string DirOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Debug::LogError("preferences: cannot open directory " + dir + " to sync it: " + ErrnoText(errno));
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) Debug::LogError("preferences: sync of directory " + dir + " failed: " + ErrnoText(errno));
  ::close(fd);
  return ok;
}

// Writes and syncs `path`; false (logged) on any failure, and then the file is removed.
bool WriteAndSync(const std::string& path, std::string_view contents) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError("cannot create " + path + ": " + ErrnoText(errno));
    return false;
  }
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Debug::LogError("cannot write " + path + ": " + ErrnoText(errno));
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fdatasync(fd) != 0) {
    Debug::LogError("cannot sync " + path + ": " + ErrnoText(errno));
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    Debug::LogError("cannot close " + path + ": " + ErrnoText(errno));
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

struct Generation {
  uint64_t generation = 0;
  uint32_t crc = 0;            // of the entries' text
  std::optional<Base> follows;  // a journal record: the whole file it follows
  std::map<std::string, std::string, std::less<>> entries;
};

// Checks and parses one generation file. Empty optional with `why` set when damaged.
std::optional<Generation> ParseGeneration(const std::string& text, std::string& why) {
  if (text.empty()) {
    why = "the file is empty";
    return std::nullopt;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "not valid JSON (truncated or garbled)";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("rollrun-prefs") || !doc.contains("entries") || !doc["entries"].is_object()) {
    why = "not a preferences file (members \"rollrun-prefs\" and \"entries\" expected)";
    return std::nullopt;
  }
  Generation g;
  if (auto it = doc.find("generation"); it != doc.end() && it->is_number_unsigned()) g.generation = it->get<uint64_t>();
  if (auto it = doc.find("crc32"); it != doc.end()) {
    // The checksum covers the entries' text as written: everything between the member
    // name and the closing brace of the whole object.
    size_t at = text.find(kEntriesMember);
    size_t end = text.find_last_of('}');
    if (!it->is_string() || at == std::string::npos || end == std::string::npos || end < at + kEntriesMember.size()) {
      why = "the checksum cannot be checked";
      return std::nullopt;
    }
    std::string_view raw(text.data() + at + kEntriesMember.size(), end - at - kEntriesMember.size());
    char want[9];
    g.crc = Crc32(raw);
    std::snprintf(want, sizeof want, "%08x", g.crc);
    if (it->get<std::string>() != want) {
      why = "checksum mismatch (the file was changed or damaged)";
      return std::nullopt;
    }
  } else {
    Debug::LogWarning("preferences: file has no checksum (edited by hand?); loading it as it is");
  }
  if (auto it = doc.find("base"); it != doc.end()) {
    auto crc = doc.find("baseCrc32");
    if (!it->is_number_unsigned() || crc == doc.end() || !crc->is_string()) {
      why = "\"base\" and \"baseCrc32\" do not read";
      return std::nullopt;
    }
    g.follows = Base{it->get<uint64_t>(), static_cast<uint32_t>(std::strtoul(crc->get<std::string>().c_str(), nullptr, 16))};
  }
  for (auto& [k, v] : doc["entries"].items()) {
    if (!v.is_string()) {
      why = "entry \"" + k + "\" is not text";
      return std::nullopt;
    }
    g.entries.emplace(k, v.get<std::string>());
  }
  return g;
}

void KeepDamaged(const std::string& path) {
  std::string aside = MoveToRecoveryCopy(path, path + ".damaged");
  if (!aside.empty()) Debug::LogError("preferences: the damaged file is kept as " + aside);
}

// A name for the next copy of `base`, sorting after every copy there is; empty when the
// counter of one second is used up.
std::string NewCopyPath(const std::string& base) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string plain = base + "-" + stamp;
  const std::vector<std::string> existing = RecoveryCopies(base);
  int next = 0;
  if (!existing.empty() && existing.back().compare(0, plain.size(), plain) == 0) {
    const std::string& last = existing.back();
    next = last.size() == plain.size() ? 1 : std::atoi(last.c_str() + plain.size() + 1) + 1;
  }
  for (; next < 10000; ++next) {
    std::string candidate = plain;
    if (next > 0) {
      char counter[8];
      std::snprintf(counter, sizeof counter, "-%04d", next);
      candidate += counter;
    }
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
  }
  return {};
}

// Removes the oldest copies of `base` beyond the newest kRecoveryCopies.
void PruneCopies(const std::string& base) {
  std::vector<std::string> copies = RecoveryCopies(base);
  for (size_t i = 0; i + kRecoveryCopies < copies.size(); ++i)
    if (::unlink(copies[i].c_str()) != 0)
      Debug::LogWarning("cannot remove the old recovery copy " + copies[i] + ": " + ErrnoText(errno));
}

// Reads the journal: the newest good record that follows the prefs.json just loaded
// becomes the state. A slot that does not check is what a kill or power cut during its
// write leaves (or later damage); it is named and not used.
void LoadJournal(State& s) {
  const std::string path = PlayerPrefs::JournalPath();
  std::string text, why;
  switch (ReadRegularFile(path, text, why)) {
    case FileRead::Missing: return;
    case FileRead::Refused:
      Debug::LogWarning("preferences: " + path + " is not used: " + why);
      return;
    case FileRead::Read: break;
  }
  if (text.empty() || text.size() % (2 * kPage) != 0) {
    Debug::LogWarning("preferences: " + path + " is not two slots of whole pages (" + std::to_string(text.size()) +
                      " bytes); it is not used and is made again at the next save");
    return;
  }
  const size_t slot = text.size() / 2;
  s.slotSize = slot;
  std::optional<Generation> best;
  for (int k = 0; k < 2; ++k) {
    const std::string_view t(text.data() + k * slot, slot);
    if (t.find_first_not_of(" \n") == std::string_view::npos) continue;  // never written
    std::optional<Generation> g = ParseGeneration(std::string(t), why);
    if (g && !g->follows) why = "a whole generation, not a journal record";
    if (!g || !g->follows) {
      Debug::LogWarning("preferences: slot " + std::to_string(k + 1) + " of " + path +
                        " does not check (a save cut short, or damage): " + why + "; it is not used");
      continue;
    }
    // Never hand out a generation number again, even one of a record not used.
    s.generation = std::max({s.generation, g->generation, g->follows->generation});
    if (s.primaryGood) {
      // Records of an older prefs.json are stale: it was written whole since.
      if (*g->follows != s.base || g->generation <= s.base.generation) continue;
      s.slotGeneration[k] = g->generation;
    } else if (g->generation <= s.report.generation) {
      // prefs.json is lost (a kill between the renames of a whole write, or damage): a
      // record is a whole state, so one newer than what did load is still the newest.
      continue;
    }
    if (!best || g->generation > best->generation) best = std::move(g);
  }
  if (best) {
    if (!s.primaryGood) {
      Debug::LogWarning("preferences: generation " + std::to_string(best->generation) + " from " + path +
                        " is newer than the one loaded; it is the state");
      s.dirty = true;  // written whole at the next save
    }
    s.entries = std::move(best->entries);
    s.report.generation = best->generation;
    s.report.fromJournal = true;
  }
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.entries.clear();
  s.dirty = false;
  s.primaryGood = false;
  s.base = {};
  s.generation = 0;
  s.slotSize = 0;
  s.slotGeneration[0] = s.slotGeneration[1] = 0;
  s.report = {};
  const std::string primary = PlayerPrefs::FilePath();
  const std::string backup = primary + ".bak";

  auto attempt = [&](const std::string& path, bool& damaged) -> std::optional<Generation> {
    std::string text, why;
    switch (ReadRegularFile(path, text, why)) {
      case FileRead::Missing: return std::nullopt;
      case FileRead::Refused: break;
      case FileRead::Read:
        if (auto g = ParseGeneration(text, why)) return g;
        break;
    }
    damaged = true;
    Debug::LogError("preferences: " + path + " is damaged: " + why);
    return std::nullopt;
  };

  std::optional<Generation> g = attempt(primary, s.report.primaryDamaged);
  if (g) {
    s.primaryGood = true;
    s.base = {g->generation, g->crc};
    s.report.loadedFrom = primary;
  } else {
    if (s.report.primaryDamaged) KeepDamaged(primary);
    g = attempt(backup, s.report.backupDamaged);
    if (g) {
      s.report.loadedFrom = backup;
      // Write the backup's state out as the current generation at the next Save, so there
      // are two good generations again even when nothing changes.
      s.dirty = true;
      if (s.report.primaryDamaged)
        Debug::LogError("preferences: loaded the last good generation (" + std::to_string(g->generation) + ") from " + backup);
      else
        Debug::LogWarning("preferences: " + primary + " is missing; loaded generation " + std::to_string(g->generation) + " from " + backup);
    } else if (s.report.backupDamaged) {
      KeepDamaged(backup);
    }
  }
  if (g) {
    s.entries = std::move(g->entries);
    s.generation = g->generation;
    s.report.generation = g->generation;
  } else if (s.report.primaryDamaged || s.report.backupDamaged) {
    Debug::LogError("preferences: no good generation in " + PlayerPrefs::DataDirectory() + "; starting with empty preferences");
  }
  LoadJournal(s);
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}


// A JSON string; invalid UTF-8 is written as U+FFFD rather than refusing the whole save.
// Hand-made because it runs over the whole store on every setter, and long runs of plain
// ASCII (the Base64 entry) are copied in one piece.
void AppendJsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t start = 0, i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (size_t len = Utf8Length(s, i)) {
        i += len;
        continue;
      }
    }
    out.append(s.substr(start, i - start));
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += "\xEF\xBF\xBD";
        }
    }
    start = ++i;
  }
  out.append(s.substr(start));
  out += '"';
}

// A generation as one line: {"rollrun-prefs":1,"generation":N[,"base":B,"baseCrc32":"..."],
// "crc32":"...","entries":{...}}. `crc` receives the entries' checksum.
std::string Serialise(uint64_t generation, const std::map<std::string, std::string, std::less<>>& entries,
                      const Base* follows, uint32_t& crc) {
  size_t size = 128;
  for (auto& [k, v] : entries) size += k.size() + v.size() + 6;
  std::string out;
  out.reserve(size + size / 16);
  out += "{\"rollrun-prefs\":1,\"generation\":";
  out += std::to_string(generation);
  char hex[9];
  if (follows) {
    std::snprintf(hex, sizeof hex, "%08x", follows->crc);
    out += ",\"base\":" + std::to_string(follows->generation) + ",\"baseCrc32\":\"" + hex + '"';
  }
  out += ",\"crc32\":\"";
  const size_t crcAt = out.size();
  out += "00000000\"";
  out += kEntriesMember;
  const size_t body = out.size();
  out += '{';
  for (auto& [k, v] : entries) {
    if (out.size() > body + 1) out += ',';
    AppendJsonString(out, k);
    out += ':';
    AppendJsonString(out, v);
  }
  out += '}';
  crc = Crc32(std::string_view(out).substr(body));
  std::snprintf(hex, sizeof hex, "%08x", crc);
  out.replace(crcAt, 8, hex);
  out += "}\n";
  return out;
}

}  // namespace

size_t Utf8Length(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = at(i);
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  else if (b == 0xE0) len = 3, lo = 0xA0;
  else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) len = 3;
  else if (b == 0xED) len = 3, hi = 0x9F;
  else if (b == 0xF0) len = 4, lo = 0x90;
  else if (b >= 0xF1 && b <= 0xF3) len = 4;
  else if (b == 0xF4) len = 4, hi = 0x8F;
  if (len == 0 || i + len > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return len;
}

uint32_t Crc32(std::string_view bytes) {
  // CRC-32 (IEEE, as zlib), eight bytes at a time: it runs over the whole file on every save.
  static const auto tables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  while (n >= 8) {
    const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    c = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^ tables[4][lo >> 24] ^
        tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  std::string path;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    path = dir.substr(0, pos);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      Debug::LogError("cannot create directory " + path + ": " + ErrnoText(errno));
      return false;
    }
  }
  return true;
}

std::vector<std::string> RecoveryCopies(const std::string& base) {
  std::vector<std::string> copies;
  const std::string dir = DirOf(base);
  const std::string prefix = base.substr(base.find_last_of('/') + 1) + "-";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    // <prefix>YYYYMMDDTHHMMSSZ with an optional -NNNN
    if (name.size() < prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name[prefix.size() + 8] != 'T' || name[prefix.size() + 15] != 'Z') continue;
    copies.push_back(dir + "/" + name);
  }
  // The stamp sorts by time and the counter after it.
  std::sort(copies.begin(), copies.end());
  return copies;
}

std::string MoveToRecoveryCopy(const std::string& path, const std::string& base) {
  const std::string copy = NewCopyPath(base);
  if (copy.empty()) {
    Debug::LogError("cannot move " + path + " aside: too many recovery copies this second");
    return {};
  }
  // A second link cannot replace a file that appeared meanwhile; without hard links, a
  // rename to the name just found free does it.
  bool moved = false;
  if (::link(path.c_str(), copy.c_str()) == 0) {
    moved = true;
    if (::unlink(path.c_str()) != 0) Debug::LogWarning("cannot remove " + path + " after copying it: " + ErrnoText(errno));
  } else if (errno != EEXIST) {
    moved = ::rename(path.c_str(), copy.c_str()) == 0;
  }
  if (!moved) {
    Debug::LogError("cannot move " + path + " aside as " + copy + ": " + ErrnoText(errno));
    return {};
  }
  SyncDirectory(DirOf(copy));
  PruneCopies(base);
  return copy;
}

std::string WriteRecoveryCopy(const std::string& base, std::string_view contents) {
  const std::string dir = DirOf(base);
  if (!MakeDirectories(dir)) return {};
  const std::string copy = NewCopyPath(base);
  if (copy.empty()) {
    Debug::LogError("cannot keep a copy as " + base + ": too many recovery copies this second");
    return {};
  }
  const std::string tmp = copy + ".tmp";
  if (!WriteAndSync(tmp, contents)) return {};
  if (::link(tmp.c_str(), copy.c_str()) != 0 && (errno == EEXIST || ::rename(tmp.c_str(), copy.c_str()) != 0)) {
    Debug::LogError("cannot keep a copy as " + copy + ": " + ErrnoText(errno));
    ::unlink(tmp.c_str());
    return {};
  }
  ::unlink(tmp.c_str());
  SyncDirectory(dir);
  PruneCopies(base);
  return copy;
}

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
  const std::string dir = DirOf(path);
  if (!MakeDirectories(dir)) return false;
  const std::string tmp = path + ".tmp";
  if (!WriteAndSync(tmp, contents)) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("cannot rename " + tmp + " to " + path + ": " + ErrnoText(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  return SyncDirectory(dir);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  auto& e = S().entries;
  auto it = e.find(key);
  return it == e.end() ? std::string(defaultValue) : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  auto& e = S().entries;
  auto it = e.find(key);
  if (it == e.end()) {
    e.emplace(std::string(key), std::string(value));
  } else {
    if (it->second == value) return;
    it->second.assign(value);
  }
  S().dirty = true;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return S().entries.find(key) != S().entries.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  EnsureLoaded();
  auto& e = S().entries;
  if (auto it = e.find(key); it != e.end()) {
    e.erase(it);
    S().dirty = true;
  }
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  if (!S().entries.empty()) S().dirty = true;
  S().entries.clear();
}

namespace {

// One journal write: the generation padded with spaces to fill its slot, written over the
// slot that does not hold the newest record, and one fdatasync. The file keeps its size
// and its blocks, so the sync writes data only. False (logged) when it failed; the other
// slot is untouched either way.
bool WriteJournalSlot(State& s, uint64_t generation) {
  uint32_t crc = 0;
  std::string text = Serialise(generation, s.entries, &s.base, crc);
  if (text.size() > s.slotSize) return false;  // outgrown: the caller writes whole
  text.back() = ' ';
  text.resize(s.slotSize - 1, ' ');
  text += '\n';
  const int k = s.slotGeneration[0] <= s.slotGeneration[1] ? 0 : 1;
  const std::string path = PlayerPrefs::JournalPath();
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) Debug::LogWarning("preferences: " + path + " is gone; writing the preferences whole");
    else Debug::LogError("preferences: cannot open " + path + ": " + ErrnoText(errno));
    s.slotSize = 0;
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(k * s.slotSize + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Debug::LogError("preferences: cannot write " + path + ": " + ErrnoText(errno));
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && ::fdatasync(fd) != 0) {
    Debug::LogError("preferences: cannot sync " + path + ": " + ErrnoText(errno));
    ok = false;
  }
  ::close(fd);
  if (!ok) {
    // The slot may be half written: it no longer holds its record.
    s.slotGeneration[k] = 0;
    s.slotSize = 0;
    return false;
  }
  s.slotGeneration[k] = generation;
  return true;
}

// A journal of two empty slots of `slot` bytes each, made through a temporary file and a
// rename. Only after a whole write: the journal then holds nothing prefs.json lacks.
bool MakeJournal(State& s, size_t slot) {
  const std::string path = PlayerPrefs::JournalPath();
  const std::string tmp = path + ".tmp";
  std::string blank(2 * slot, ' ');
  blank[slot - 1] = '\n';
  blank.back() = '\n';
  if (!WriteAndSync(tmp, blank)) return false;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("preferences: cannot rename " + tmp + " to " + path + ": " + ErrnoText(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (!SyncDirectory(PlayerPrefs::DataDirectory())) return false;
  s.slotSize = slot;
  return true;
}

// The whole write: prefs.json.tmp, sync, keep the current file as .bak, rename, sync of
// the directory. Then a journal with room for the generation when there is none.
bool SaveWhole(State& s, uint64_t generation) {
  const std::string dir = PlayerPrefs::DataDirectory();
  const std::string primary = PlayerPrefs::FilePath();
  const std::string backup = primary + ".bak";
  const std::string tmp = primary + ".tmp";
  uint32_t crc = 0;
  const std::string text = Serialise(generation, s.entries, nullptr, crc);
  if (!WriteAndSync(tmp, text)) return false;
  // From here on the new generation is complete on storage. Keep the current one as the
  // backup through a second link, so prefs.json never goes missing: at every moment it is
  // the old or the new generation. Without hard links, a rename does it; a crash between
  // that rename and the next then leaves only .bak, which loads as the old state.
  if (s.primaryGood) {
    const std::string link = backup + ".tmp";
    ::unlink(link.c_str());
    bool kept = ::link(primary.c_str(), link.c_str()) == 0 && ::rename(link.c_str(), backup.c_str()) == 0;
    if (!kept) {
      ::unlink(link.c_str());
      if (::rename(primary.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
        Debug::LogError("preferences: cannot keep " + primary + " as " + backup + ": " + ErrnoText(errno));
        ::unlink(tmp.c_str());
        return false;
      }
    }
  }
  if (::rename(tmp.c_str(), primary.c_str()) != 0) {
    Debug::LogError("preferences: cannot rename " + tmp + " to " + primary + ": " + ErrnoText(errno));
    ::unlink(tmp.c_str());
    s.primaryGood = false;
    return false;
  }
  // The journal's records follow the file just replaced: all stale now.
  s.primaryGood = true;
  s.base = {generation, crc};
  s.slotGeneration[0] = s.slotGeneration[1] = 0;
  // The file is in place; only the directory sync's durability is in doubt if it fails.
  if (!SyncDirectory(dir)) return false;
  // Room for the journal form (a few bytes more) and half as much again.
  const size_t need = text.size() + 64;
  if (s.slotSize < need) {
    const size_t slot = (need + need / 2 + kPage - 1) / kPage * kPage;
    s.slotSize = 0;
    if (!MakeJournal(s, slot))
      Debug::LogWarning("preferences: no journal in " + dir + "; the next save writes the preferences whole again");
  }
  return true;
}

}  // namespace

bool PlayerPrefs::Save() {
  EnsureLoaded();
  State& s = S();
  if (!s.dirty) return true;
  if (!MakeDirectories(DataDirectory())) return false;
  // A number once tried is not used again, even when the write failed part way.
  const uint64_t generation = ++s.generation;
  // A journal write when prefs.json is ours and the journal has room, else a whole write
  // (which also ends a long run of journal writes now and then).
  const bool journal = s.primaryGood && s.slotSize > 0 && generation - s.base.generation <= kJournalRun;
  if (!(journal && WriteJournalSlot(s, generation)) && !SaveWhole(s, generation)) return false;
  s.dirty = false;
  return true;
}

std::vector<std::pair<std::string, std::string>> PlayerPrefs::Entries() {
  EnsureLoaded();
  return {S().entries.begin(), S().entries.end()};
}

void PlayerPrefs::SetDataDirectory(std::string dir) {
  State& s = S();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  s.dir = std::move(dir);
  s.dirSet = !s.dir.empty();
  s.loaded = false;
}

std::string PlayerPrefs::DefaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/rollrun";
  return HomeDirectory() + "/.local/share/rollrun";
}

const std::string& PlayerPrefs::DataDirectory() {
  State& s = S();
  if (!s.dirSet) {
    s.dir = DefaultDataDirectory();
    s.dirSet = true;
  }
  return s.dir;
}

std::string PlayerPrefs::FilePath() { return DataDirectory() + "/" + std::string(kFileName); }

std::string PlayerPrefs::JournalPath() { return FilePath() + std::string(kJournalSuffix); }

void PlayerPrefs::Reload() { S().loaded = false; }

const PlayerPrefs::LoadReport& PlayerPrefs::LastLoad() {
  EnsureLoaded();
  return S().report;
}

}  // namespace engine
