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

// A missing file reads as an empty string, so a check on its content fails without an exception.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary and closes within the statement, so a Restart that follows reads the
// complete text.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }

class PrefsTest : public StoreTest {
 protected:
  // A save that writes prefs.json whole: without a journal there is nowhere else to write.
  bool SaveWhole() {
    // With the journal gone, the save has to replace prefs.json, and the previous prefs.json
    // becomes .bak. Tests that need a certain .bak depend on this.
    std::filesystem::remove(path("prefs.json.journal"));
    return PlayerPrefs::Save();
  }
  // Two whole generations: .bak holds {"a": "1"}, prefs.json holds {"a": "2", "b": "x"}.
  void TwoGenerations() {
    // In a fresh directory the first save already writes prefs.json whole, so plain Save is enough
    // for generation 1. A failed ASSERT in this helper leaves the helper but not the test that
    // called it.
    PlayerPrefs::SetString("a", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("a", "2");
    PlayerPrefs::SetString("b", "x");
    ASSERT_TRUE(SaveWhole());
    Restart();
    // Messages from the preparation are dropped, so a later Logged check sees only what the test
    // itself causes.
    engine::Debug::ClearRecent();
  }
  // The journal's two slots as text.
  std::pair<std::string, std::string> Slots() {
    // The slots have equal length, so half the file size is where the second begins. The text of
    // each includes whatever fills the slot after its record.
    const std::string j = Read(path("prefs.json.journal"));
    return {j.substr(0, j.size() / 2), j.substr(j.size() / 2)};
  }
};

}  // namespace

TEST_F(PrefsTest, EntriesSurviveARestartAndAreListedByKey) {
  PlayerPrefs::SetString("zeta", "1");
  PlayerPrefs::SetString("GameData", "abc==");
  PlayerPrefs::SetString("名字", "风 \"quoted\"\n");
  // The s suffix makes a std::string of the full literal. As a plain C string it would end at the
  // embedded zero byte and the "!" would never be tested. The bytes ff, e9 and 87 are not valid
  // UTF-8: e9 87 is a three-byte character lacking its last byte.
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
  // Keys sort by their bytes, so capital G comes before the lowercase names, and 名字, which begins
  // with a byte above 0x7f, comes last. The deleted key is not counted.
  auto e = PlayerPrefs::Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].first, "GameData");
  EXPECT_EQ(e[1].first, "controls");
  EXPECT_EQ(e[2].first, "zeta");
  EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
  EXPECT_EQ(PlayerPrefs::LastLoad().generation, 1u);
  EXPECT_FALSE(exists("prefs.json.tmp"));
}

// 0xCBF43926 for "123456789" is the usual check value of CRC-32 as zlib and PNG use it. Another
// polynomial, bit order or final inversion would give a different number.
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
  // Set but not saved, so the restart has to drop the 2 and read the 1 back from disk.
  PlayerPrefs::SetString("a", "2");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
}

// The size and inode of the journal are recorded after the first save and compared after each
// later one. That separates overwriting in place from writing a new file and renaming it, which
// would leave the same content under another inode.
TEST_F(PrefsTest, SavesAfterTheFirstGoToTheJournalInPlaceAndKeepThePreviousGeneration) {
  PlayerPrefs::SetString("a", "1");
  ASSERT_TRUE(PlayerPrefs::Save());  // the first save: prefs.json whole, and a blank journal
  const std::string whole = Read(path("prefs.json"));
  EXPECT_NE(whole.find("\"generation\":1"), std::string::npos);
  struct stat journal {};
  ASSERT_EQ(stat(path("prefs.json.journal").c_str(), &journal), 0);
  // Two slots of whole 4096-byte pages make the total a multiple of 8192.
  EXPECT_EQ(journal.st_size % 8192, 0);
  // Saves alternate between the slots: 2 and 4 go to the first, 3 and 5 to the second. Each write
  // therefore replaces the older record and leaves the newer one intact.
  for (int i = 2; i <= 5; ++i) {
    PlayerPrefs::SetString("a", std::to_string(i));
    ASSERT_TRUE(PlayerPrefs::Save());
    // In place: prefs.json untouched, the journal the same file of the same size.
    struct stat now {};
    ASSERT_EQ(stat(path("prefs.json.journal").c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, journal.st_ino);
    EXPECT_EQ(now.st_size, journal.st_size);
    EXPECT_EQ(Read(path("prefs.json")), whole);
  }
  EXPECT_FALSE(exists("prefs.json.bak"));
  EXPECT_FALSE(exists("prefs.json.journal.tmp"));
  // Generations 4 and 5 in the two slots, each naming the whole file it follows.
  auto [first, second] = Slots();
  // The base is the generation of the prefs.json that the record follows. It stays 1 here because
  // prefs.json has not been rewritten since.
  EXPECT_NE(first.find("\"generation\":4,\"base\":1,"), std::string::npos) << first.substr(0, 120);
  EXPECT_NE(first.find("\"entries\":{\"a\":\"4\"}"), std::string::npos);
  EXPECT_NE(second.find("\"generation\":5,\"base\":1,"), std::string::npos) << second.substr(0, 120);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "5");
  // loadedFrom names the whole file even when the values came from its journal. fromJournal tells
  // the two apart, and generation is that of the record.
  EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
  EXPECT_EQ(PlayerPrefs::LastLoad().generation, 5u);
  EXPECT_TRUE(PlayerPrefs::LastLoad().fromJournal);
  EXPECT_FALSE(Logged(LogLevel::Warning, ""));
}

TEST_F(PrefsTest, EveryHundredthSaveWritesTheWholeFileAndTheOldJournalIsStale) {
  // One whole write, then 100 journal writes (2 to 101), then another whole write make 102 saves,
  // the smallest number that shows the switch.
  for (int i = 1; i <= 102; ++i) {
    PlayerPrefs::SetString("a", std::to_string(i));
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  // 1 whole, 2..101 in the journal, 102 whole again with 1 kept as .bak.
  EXPECT_NE(Read(path("prefs.json")).find("\"generation\":102,"), std::string::npos);
  EXPECT_NE(Read(path("prefs.json.bak")).find("\"generation\":1,"), std::string::npos);
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "102");
  // The two records have base 1 while prefs.json is now generation 102, so they must not be
  // applied to it.
  EXPECT_FALSE(PlayerPrefs::LastLoad().fromJournal);  // 100 and 101 follow generation 1
  // The save after a whole write goes to the journal again. Its record must be accepted although
  // the records before it were stale.
  PlayerPrefs::SetString("a", "103");
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "103");
  EXPECT_TRUE(PlayerPrefs::LastLoad().fromJournal);
  EXPECT_EQ(PlayerPrefs::LastLoad().generation, 103u);
}

TEST_F(PrefsTest, AJournalSlotCutShortOrDamagedIsNamedAndTheNewestGoodGenerationLoads) {
  // prefs.json: a = 1 (generation 1); the journal: a = 2 (generation 2) in slot 1 and
  // a = 3 (generation 3) in slot 2.
  auto setUp = [&] {
    // The fixture has already been set up once when the lambda runs, so it is torn down first.
    // Each case then starts in a fresh state, and the framework tears down the last one.
    TearDown();
    SetUp();
    for (int i = 1; i <= 3; ++i) {
      PlayerPrefs::SetString("a", std::to_string(i));
      ASSERT_TRUE(PlayerPrefs::Save());
    }
    Restart();
    engine::Debug::ClearRecent();
  };
  struct Case {
    const char* name;
    // The result is written as the complete journal file, so a case that wants two valid slots
    // must keep the length of both.
    std::function<std::string(const std::string&, const std::string&)> journal;  // from the older and the newer slot
    const char* a;
    // True when loading must log a warning that names the journal. An error is not expected in any
    // case.
    bool warned;
  };
  // Keeps the slot up to and including the text "entries":{" and fills the rest with spaces. The
  // 12 is 9 characters for the quoted word and 3 for what follows it. The spaces keep the slot at
  // its length; otherwise the file size would be wrong and the case would test that instead of a
  // cut record.
  auto cut = [](const std::string& slot) { return slot.substr(0, slot.find("\"entries\"") + 12) + std::string(slot.size() - slot.find("\"entries\"") - 12, ' '); };
  const Case cases[] = {
      {"intact", [](const std::string& x, const std::string& y) { return x + y; }, "3", false},
      // A kill while generation 3 was written over slot 2: the start of it only.
      {"newest cut short", [&](const std::string& x, const std::string& y) { return x + cut(y); }, "2", true},
      {"newest one byte changed",
       [](const std::string& x, const std::string& y) { std::string s = y; s[s.find("\"a\":\"3\"") + 5] = '7'; return x + s; }, "2", true},
      {"both damaged", [&](const std::string& x, const std::string& y) { return cut(x) + cut(y); }, "1", true},
      {"a whole generation in a slot",
       [&](const std::string& x, const std::string& y) {
         // The text of prefs.json is intact but is not a journal record, so the slot must be
         // refused with a warning. It has to be shorter than a slot, or the subtraction that
         // computes the padding would wrap round.
         std::string whole = Read(path("prefs.json"));
         return x + whole + std::string(y.size() - whole.size(), ' ');
       }, "2", true},
      {"not two slots of whole pages", [](const std::string& x, const std::string&) { return x; }, "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUp();
    auto [first, second] = Slots();
    // Confirms what the table relies on: the newest record is in the second slot. If the slot
    // order changed, the cases would damage the wrong generation.
    ASSERT_NE(second.find("\"a\":\"3\""), std::string::npos);
    Write(path("prefs.json.journal"), c.journal(first, second));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), c.a);
    EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json"));
    EXPECT_EQ(Logged(LogLevel::Warning, path("prefs.json.journal")), c.warned);
    EXPECT_FALSE(Logged(LogLevel::Error, ""));  // what a kill leaves is not an error
    // The next save never writes over the good generation it loaded.
    const uint64_t loaded = PlayerPrefs::LastLoad().generation;
    PlayerPrefs::SetString("b", "next");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), c.a);
    EXPECT_EQ(PlayerPrefs::GetString("b"), "next");
    EXPECT_GT(PlayerPrefs::LastLoad().generation, loaded);
  }
}

TEST_F(PrefsTest, AStoreWithoutJournalLoadsAndItsFirstSaveWritesWhole) {
  // As every earlier version of the game left it: prefs.json and .bak, no journal.
  TwoGenerations();
  // TwoGenerations leaves a journal next to the two whole files, so it is removed to get the older
  // layout.
  std::filesystem::remove(path("prefs.json.journal"));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "2");
  EXPECT_EQ(PlayerPrefs::LastLoad().generation, 2u);
  EXPECT_FALSE(Logged(LogLevel::Warning, ""));
  PlayerPrefs::SetString("a", "3");
  // Without a journal there is no slot to write to. The save therefore rotates generation 2 into
  // .bak, writes generation 3 whole and creates the journal for the saves after it.
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_NE(Read(path("prefs.json")).find("\"generation\":3,"), std::string::npos);
  EXPECT_NE(Read(path("prefs.json.bak")).find("\"generation\":2,"), std::string::npos);
  EXPECT_TRUE(exists("prefs.json.journal"));
}

TEST_F(PrefsTest, AGenerationThatOutgrowsItsSlotIsWrittenWholeWithARoomierJournal) {
  PlayerPrefs::SetString("a", "small");
  ASSERT_TRUE(PlayerPrefs::Save());
  // The size covers both slots, so a value three times as long is about six times what one slot
  // can hold.
  const auto before = std::filesystem::file_size(path("prefs.json.journal"));
  PlayerPrefs::SetString("a", std::string(3 * before, 'x'));
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_NE(Read(path("prefs.json")).find("\"generation\":2,"), std::string::npos);
  // Compares the size of both slots together. That a single slot can hold the long value is shown
  // by the next save, which is loaded from the journal at the end.
  EXPECT_GT(std::filesystem::file_size(path("prefs.json.journal")), 3 * before);
  PlayerPrefs::SetString("b", "1");
  ASSERT_TRUE(PlayerPrefs::Save());  // fits now: the journal
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), std::string(3 * before, 'x'));
  EXPECT_EQ(PlayerPrefs::GetString("b"), "1");
  EXPECT_TRUE(PlayerPrefs::LastLoad().fromJournal);
}

TEST_F(PrefsTest, ADamagedFileIsReportedAndTheLastGoodGenerationLoads) {
  struct Damage {
    const char* name;
    // Takes the good text of prefs.json and returns what is written in its place.
    std::function<std::string(const std::string&)> apply;
  };
  // Changing one byte leaves valid JSON, so only the checksum can reveal it; offset 5 in "a":"2"
  // is the digit. The last case is valid JSON too but lacks the rollrun-prefs marker.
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
    // Read before the damage, so that the backup can be compared byte for byte after recovery.
    const std::string backup = Read(path("prefs.json.bak"));
    Write(path("prefs.json"), d.apply(good));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");  // the .bak generation
    // The key b exists only in generation 2. Finding it here would mean that entries of the
    // damaged file were mixed with those of the backup.
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::LastLoad().primaryDamaged);
    EXPECT_EQ(PlayerPrefs::LastLoad().loadedFrom, path("prefs.json.bak"));
    EXPECT_TRUE(Logged(LogLevel::Error, path("prefs.json") + " is damaged"));
    EXPECT_TRUE(Logged(LogLevel::Error, "last good generation (1)"));
    ASSERT_EQ(copies("prefs.json.damaged").size(), 1u);
    // The copy holds the damaged bytes unchanged, so nothing in the file is lost when prefs.json
    // is rewritten.
    EXPECT_EQ(Read(copies("prefs.json.damaged")[0]), d.apply(good));
    // The next save rewrites the current file even with nothing changed, and must not
    // rotate anything over the good backup.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(exists("prefs.json"));
    // An ordinary save would move prefs.json to .bak. Here that would put the damaged text over
    // the one good generation.
    EXPECT_EQ(Read(path("prefs.json.bak")), backup);
    PlayerPrefs::SetString("c", "new");
    EXPECT_TRUE(PlayerPrefs::Save());
    // The recovered prefs.json and the backup both hold a = 1 by now, so the check holds whether
    // or not this save rotated the files.
    EXPECT_NE(Read(path("prefs.json.bak")).find("\"entries\":{\"a\":\"1\"}"), std::string::npos);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("c"), "new");
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
  }
}

TEST_F(PrefsTest, BothGenerationsDamagedStartsEmptyButKeepsTheFiles) {
  TwoGenerations();
  // A beginning with the right marker that breaks off, and an empty backup: neither can be loaded,
  // and each gets its own copy.
  Write(path("prefs.json"), "{\"rollrun-prefs\":1,");
  Write(path("prefs.json.bak"), "");
  Restart();
  EXPECT_TRUE(PlayerPrefs::Entries().empty());
  EXPECT_TRUE(Logged(LogLevel::Error, "no good generation"));
  ASSERT_EQ(copies("prefs.json.damaged").size(), 1u);
  EXPECT_EQ(copies("prefs.json.bak.damaged").size(), 1u);
  PlayerPrefs::SetString("a", "fresh");
  EXPECT_TRUE(PlayerPrefs::Save());
  // The first save after the empty start must not touch the copy, which may be all that remains of
  // the player's data.
  EXPECT_EQ(Read(copies("prefs.json.damaged")[0]), "{\"rollrun-prefs\":1,");
}

TEST_F(PrefsTest, AMissingCurrentFileFallsBackToTheBackup) {
  TwoGenerations();
  // The record is generation 3 with base 2, while the backup that will remain is generation 1.
  PlayerPrefs::SetString("a", "3");  // in the journal, which follows the lost file
  ASSERT_TRUE(PlayerPrefs::Save());
  // A crash between the two renames of a save leaves exactly this.
  std::filesystem::rename(path("prefs.json"), path("prefs.json.tmp"));
  // Together with the rename above it, the effect is simply that prefs.json is gone and no .tmp
  // file is left to be found.
  std::filesystem::remove(path("prefs.json.tmp"));
  // The journal's record is a whole state newer than the backup: nothing is lost.
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "3");
  EXPECT_TRUE(PlayerPrefs::LastLoad().fromJournal);
  // A missing file counts as missing, not damaged: it gives a warning, and primaryDamaged stays
  // false.
  EXPECT_FALSE(PlayerPrefs::LastLoad().primaryDamaged);
  EXPECT_TRUE(Logged(LogLevel::Warning, "is missing"));
  // The next save writes it whole again, and it stays.
  PlayerPrefs::SetString("b", "4");
  // With no prefs.json, another journal record would not be enough, so this save has to put the
  // whole file back.
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(exists("prefs.json"));
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "3");
  EXPECT_EQ(PlayerPrefs::GetString("b"), "4");
}

TEST_F(PrefsTest, ADamagedCurrentFileLosesNothingTheJournalHolds) {
  TwoGenerations();
  PlayerPrefs::SetString("a", "3");
  ASSERT_TRUE(PlayerPrefs::Save());
  // A second save fills the other slot as well, so both records follow the file that is emptied
  // below.
  PlayerPrefs::SetString("a", "4");
  ASSERT_TRUE(PlayerPrefs::Save());
  Write(path("prefs.json"), "");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetString("a"), "4");
  // b was last set in generation 2, before either journal save. Getting it back shows that a
  // record holds all entries and not just the changed ones.
  EXPECT_EQ(PlayerPrefs::GetString("b"), "x");
  EXPECT_TRUE(PlayerPrefs::LastLoad().primaryDamaged);
}

TEST_F(PrefsTest, AFileEditedByHandWithoutChecksumStillLoads) {
  // No Restart is needed: the store reads its file at the first access, which is the GetString
  // below. The marker and the entries are enough to load, and the lacking checksum only causes a
  // warning.
  Write(path("prefs.json"), R"({"rollrun-prefs": 1, "entries": {"a": "hand"}})");
  EXPECT_EQ(PlayerPrefs::GetString("a"), "hand");
  EXPECT_TRUE(Logged(LogLevel::Warning, "no checksum"));
}

TEST_F(PrefsTest, AFailedWriteIsLoggedAndRetried) {
  if (geteuid() == 0) {
    // root writes through permissions; use a path under a regular file instead.
    Write(path("file"), "x");
    // A directory cannot be created beneath a regular file, so the save fails even for root.
    PlayerPrefs::SetDataDirectory(path("file") + "/sub");
  } else {
    // Mode 0500 allows listing and entering the directory but not creating files in it.
    chmod(dir_.c_str(), 0500);
  }
  PlayerPrefs::SetString("a", "1");
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(Logged(LogLevel::Error, "cannot"));
  EXPECT_EQ(PlayerPrefs::GetString("a"), "1");  // memory keeps it
  // Makes the directory writable again, without which the second attempt would fail like the
  // first.
  chmod(dir_.c_str(), 0700);
  PlayerPrefs::SetDataDirectory(dir_);
  PlayerPrefs::SetString("a", "1");
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PrefsTest, TheDefaultDataDirectoryFollowsXdg) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDirectory(), "/x/data/rollrun");
  // The XDG rules require absolute paths, so a relative value is ignored and the default below
  // HOME is used.
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(PlayerPrefs::DefaultDataDirectory(), std::string(getenv("HOME")) + "/.local/share/rollrun");
  // An unset variable is unset again, not set to an empty string, so later tests in the process
  // see the same environment.
  if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  // Covers two things at once: the trailing slash must not be doubled in FilePath, and the missing
  // parent directories must exist once the save is done.
  PlayerPrefs::SetDataDirectory(dir_ + "/deeper/still/");
  EXPECT_EQ(PlayerPrefs::FilePath(), dir_ + "/deeper/still/prefs.json");
  PlayerPrefs::SetString("a", "1");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(exists("deeper/still/prefs.json"));
}

TEST_F(PrefsTest, DeviceIdentifierComesFromTheMachineIdOrAKeptStandIn) {
  // Clears a fixed identifier, which would win over all other sources, as the end of the test
  // shows.
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
  const char* env = getenv("ROLLRUN_DEVICE_ID");
  const std::string savedEnv = env ? env : "";
  unsetenv("ROLLRUN_DEVICE_ID");
  // The file ends in a newline that must not become part of the identifier. The absent path listed
  // first checks that the search goes on to the next one.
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
  // The environment and the machine id paths belong to the whole process, so both are put back for
  // the tests that follow.
  if (env) setenv("ROLLRUN_DEVICE_ID", savedEnv.c_str(), 1); else unsetenv("ROLLRUN_DEVICE_ID");
  engine::SystemInfo::SetMachineIdPaths(engine::SystemInfo::DefaultMachineIdPaths());
}

TEST_F(PrefsTest, EveryDamagedFileIsKeptUpToTheNewestFive) {
  // Seven incidents in a row: none replaces the copy of the one before, and only the five
  // newest stay.
  for (int i = 0; i < 7; ++i) {
    PlayerPrefs::SetString("a", std::to_string(i));
    ASSERT_TRUE(SaveWhole());
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("a", std::to_string(i) + "+");
    // Writing whole moves the plain number into .bak and leaves the journal without a record. A
    // journal save would have kept the "+" value, and the restart would load that instead of the
    // backup.
    ASSERT_TRUE(SaveWhole());
    Write(path("prefs.json"), "damage " + std::to_string(i));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), std::to_string(i));
    // Rewrites the damaged prefs.json, so the next round starts from a good current file.
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  const auto kept = copies("prefs.json.damaged");
  ASSERT_EQ(kept.size(), static_cast<size_t>(engine::kRecoveryCopies));
  // Seven incidents numbered 0 to 6 with five copies kept leave 2 to 6. The list runs from oldest
  // to newest, so kept[0] holds "damage 2" and kept[4] holds "damage 6".
  for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(Read(kept[k]), "damage " + std::to_string(k + 2));
}

TEST_F(PrefsTest, APreferencesFileThatIsNotARegularFileIsRefusedAtOnce) {
  struct Case {
    const char* name;
    // Returns void because the ASSERT macros in the cases can only be used in functions without a
    // return value.
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so reading
  // either like a file would hang the start of the game. The kind of file has to be checked first.
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a pipe, not a regular file"},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "a device, not a regular file"},
      {"a directory", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); },
       "a directory, not a regular file"},
      {"17 MiB", [](const std::string& p) {
         Write(p, "{");
         // Extends the one-byte file to 17 MiB, just over the limit, without the test writing that
         // much data.
         std::filesystem::resize_file(p, 17u << 20);
       },
       "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TwoGenerations();
    // The name must be free, since mkfifo, symlink and create_directory do not replace an existing
    // file.
    std::filesystem::remove(path("prefs.json"));
    c.make(path("prefs.json"));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_TRUE(Logged(LogLevel::Error, path("prefs.json") + " is damaged: " + c.reason));
    EXPECT_EQ(copies("prefs.json.damaged").size(), 1u);
    // Nothing has changed since loading, yet the save must write a regular prefs.json. The restart
    // then finds it undamaged.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_FALSE(PlayerPrefs::LastLoad().primaryDamaged);
  }
}
