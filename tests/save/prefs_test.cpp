// engine::PlayerPrefs and engine::SystemInfo: generations, damage, and the device identifier.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "save/store_fixture.h"

using engine::LogLevel;
using engine::PlayerPrefs;
using save_test::StoreTest;
using namespace std::string_literals;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

class PrefsTest : public StoreTest {
 protected:
  // Two saved generations: .bak holds {"a": "1"}, prefs.json holds {"a": "2", "b": "x"}.
  void TwoGenerations() {
    PlayerPrefs::SetString("a", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("a", "2");
    PlayerPrefs::SetString("b", "x");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    engine::Debug::ClearRecent();
  }
};

}  // namespace

TEST_F(PrefsTest, EntriesSurviveARestartAndAreListedByKey) {
  PlayerPrefs::SetString("zeta", "1");
  PlayerPrefs::SetString("GameData", "abc==");
  PlayerPrefs::SetString("名字", "风 \"quoted\"\n");
  PlayerPrefs::SetString("controls", "\x01\x1f\t\\/\x7f \xff\xe9\x87 end\0!"s);
  PlayerPrefs::SetString("gone", "x");
  PlayerPrefs::DeleteKey("gone");
  EXPECT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_TRUE(PlayerPrefs::HasKey("zeta"));
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetString("名字"), "风 \"quoted\"\n");
  EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
  // Control characters survive; invalid UTF-8 is written as U+FFFD.
  EXPECT_EQ(PlayerPrefs::GetString("controls"), "\x01\x1f\t\\/\x7f \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end\0!"s);
  auto e = PlayerPrefs::Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].first, "GameData");
  EXPECT_EQ(e[1].first, "controls");
  EXPECT_EQ(e[2].first, "zeta");
  EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
  EXPECT_EQ(PlayerPrefs::LastLoad().generation, 1u);
  EXPECT_FALSE(exists("prefs.json.tmp"));
}

TEST(Crc32, MatchesTheStandardCheckValues) {
  EXPECT_EQ(engine::Crc32(""), 0u);
  EXPECT_EQ(engine::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(engine::Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST_F(PrefsTest, UnsavedChangesAreLostAndUnchangedSavesWriteNothing) {
  PlayerPrefs::SetString("a", "1");
  PlayerPrefs::Save();
  struct stat before {};
  stat(path("prefs.json").c_str(), &before);
  PlayerPrefs::SetString("a", "1");  // same value: nothing to write
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(exists("prefs.json.bak"));
  PlayerPrefs::SetString("a", "2");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
}

TEST_F(PrefsTest, EachSaveKeepsThePreviousGeneration) {
  TwoGenerations();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "2");
  EXPECT_NE(Read(path("prefs.json.bak")).find("\"a\":\"1\""), std::string::npos);
  EXPECT_NE(Read(path("prefs.json.bak")).find("\"generation\":1"), std::string::npos);
  EXPECT_NE(Read(path("prefs.json")).find("\"generation\":2"), std::string::npos);
}

TEST_F(PrefsTest, ADamagedFileIsReportedAndTheLastGoodGenerationLoads) {
  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
  };
  const Damage cases[] = {
      {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
      {"empty", [](const std::string&) { return std::string(); }},
      {"garbage", [](const std::string&) { return std::string("\x7f" "ELF garbage \x01\x02"); }},
      {"one byte changed", [](const std::string& t) { std::string s = t; s[s.find("\"a\":\"2\"") + 5] = '7'; return s; }},
      {"not ours", [](const std::string&) { return std::string(R"({"a": "2"})"); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    TearDown();
    SetUp();
    TwoGenerations();
    const std::string good = Read(path("prefs.json"));
    const std::string backup = Read(path("prefs.json.bak"));
    Write(path("prefs.json"), d.apply(good));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");  // the .bak generation
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::LastLoad().primaryDamaged);
    EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json.bak"));
    EXPECT_TRUE(Logged(LogLevel::Error, path("prefs.json") + " is damaged"));
    EXPECT_TRUE(Logged(LogLevel::Error, "last good generation (1)"));
    ASSERT_EQ(copies("prefs.json.damaged").size(), 1u);
    EXPECT_EQ(Read(copies("prefs.json.damaged")[0]), d.apply(good));
    // The next save rewrites the current file even with nothing changed, and must not
    // rotate anything over the good backup.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(exists("prefs.json"));
    EXPECT_EQ(Read(path("prefs.json.bak")), backup);
    PlayerPrefs::SetString("c", "new");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(Read(path("prefs.json.bak")).find("\"entries\":{\"a\":\"1\"}"), std::string::npos);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("c"), "new");
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
  }
}

TEST_F(PrefsTest, BothGenerationsDamagedStartsEmptyButKeepsTheFiles) {
  TwoGenerations();
  Write(path("prefs.json"), "{\"rollrun-prefs\":1,");
  Write(path("prefs.json.bak"), "");
  Restart();
  EXPECT_TRUE(PlayerPrefs::Entries().empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "no good generation"));
  ASSERT_EQ(copies("prefs.json.damaged").size(), 1u);
  EXPECT_EQ(copies("prefs.json.bak.damaged").size(), 1u);
  PlayerPrefs::SetString("a", "fresh");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Read(copies("prefs.json.damaged")[0]), "{\"rollrun-prefs\":1,");
}

TEST_F(PrefsTest, AMissingCurrentFileFallsBackToTheBackup) {
  TwoGenerations();
  // A crash between the two renames of a save leaves exactly this.
  std::filesystem::rename(path("prefs.json"), path("prefs.json.tmp"));
  std::filesystem::remove(path("prefs.json.tmp"));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
  EXPECT_FALSE(PlayerPrefs::LastLoad().primaryDamaged);
  EXPECT_TRUE(Logged(LogLevel::Warning, "is missing"));
}

TEST_F(PrefsTest, AFileEditedByHandWithoutChecksumStillLoads) {
  Write(path("prefs.json"), R"({"rollrun-prefs": 1, "entries": {"a": "hand"}})");
  EXPECT_EQ(PlayerPrefs::GetString("a"), "hand");
  EXPECT_TRUE(Logged(LogLevel::Warning, "no checksum"));
}

TEST_F(PrefsTest, AFailedWriteIsLoggedAndRetried) {
  if (geteuid() == 0) {
    // root writes through permissions; use a path under a regular file instead.
    Write(path("file"), "x");
    PlayerPrefs::SetDataDirectory(path("file") + "/sub");
  } else {
    chmod(dir_.c_str(), 0500);
  }
  PlayerPrefs::SetString("a", "1");
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(Logged(LogLevel::Error, "cannot"));
  EXPECT_EQ(PlayerPrefs::GetString("a"), "1");  // memory keeps it
  chmod(dir_.c_str(), 0700);
  PlayerPrefs::SetDataDirectory(dir_);
  PlayerPrefs::SetString("a", "1");
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PrefsTest, TheDefaultDataDirectoryFollowsXdg) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDirectory(), "/x/data/rollrun");
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDirectory(), std::string(getenv("HOME")) + "/.local/share/rollrun");
  if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  PlayerPrefs::SetDataDirectory(dir_ + "/deeper/still/");
  EXPECT_EQ(PlayerPrefs::FilePath(), dir_ + "/deeper/still/prefs.json");
  PlayerPrefs::SetString("a", "1");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(exists("deeper/still/prefs.json"));
}

TEST_F(PrefsTest, DeviceIdentifierComesFromTheMachineIdOrAKeptStandIn) {
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
  const char* env = getenv("ROLLRUN_DEVICE_ID");
  const std::string savedEnv = env ? env : "";
  unsetenv("ROLLRUN_DEVICE_ID");
  Write(path("machine-id"), "0123456789abcdef0123456789abcdef\n");
  engine::SystemInfo::SetMachineIdPaths({path("absent"), path("machine-id")});
  EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");

  engine::SystemInfo::SetMachineIdPaths({path("absent")});
  const std::string standIn = engine::SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(standIn.size(), 32u);
  EXPECT_EQ(Read(path("device-id")), standIn + "\n");
  engine::SystemInfo::ResetDeviceUniqueIdentifier();
  EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), standIn);  // the same at every start

  setenv("ROLLRUN_DEVICE_ID", "from-env", 1);
  engine::SystemInfo::ResetDeviceUniqueIdentifier();
  EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "from-env");
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("override"));
  EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "override");
  if (env) setenv("ROLLRUN_DEVICE_ID", savedEnv.c_str(), 1); else unsetenv("ROLLRUN_DEVICE_ID");
  engine::SystemInfo::SetMachineIdPaths(engine::SystemInfo::DefaultMachineIdPaths());
}

TEST_F(PrefsTest, EveryDamagedFileIsKeptUpToTheNewestFive) {
  // Seven incidents in a row: none replaces the copy of the one before, and only the five
  // newest stay.
  for (int i = 0; i < 7; ++i) {
    PlayerPrefs::SetString("a", std::to_string(i));
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("a", std::to_string(i) + "+");
    ASSERT_TRUE(PlayerPrefs::Save());
    Write(path("prefs.json"), "damage " + std::to_string(i));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), std::to_string(i));
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  const auto kept = copies("prefs.json.damaged");
  ASSERT_EQ(kept.size(), static_cast<size_t>(engine::kRecoveryCopies));
  for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(Read(kept[k]), "damage " + std::to_string(k + 2));
}

TEST_F(PrefsTest, APreferencesFileThatIsNotARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a pipe, not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "a device, not a regular file"},
      {"a directory", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); },
       "a directory, not a regular file"},
      {"17 MiB", [](const std::string& p) {
         Write(p, "{");
         std::filesystem::resize_file(p, 17u << 20);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TwoGenerations();
    std::filesystem::remove(path("prefs.json"));
    c.make(path("prefs.json"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_TRUE(Logged(LogLevel::Error, path("prefs.json") + " is damaged: " + c.reason));
    EXPECT_EQ(copies("prefs.json.damaged").size(), 1u);
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_FALSE(PlayerPrefs::LastLoad().primaryDamaged);
  }
}
