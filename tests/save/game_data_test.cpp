// The save store: the stored format, its edge cases, the failure paths and the open choices.
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "engine/assets.h"
#include "save/store_fixture.h"

using engine::LogLevel;
using save_test::StoreTest;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(StoreTest, FirstStartIsEmptyAndEveryGetterGivesItsDefault) {
  GameData& g = store();
  EXPECT_TRUE(g.IntEntries().empty());
  EXPECT_TRUE(g.StringEntries().empty());
  EXPECT_EQ(g.GetInt("DiamondsNum", 7), 7);
  EXPECT_EQ(g.GetString("NowPlayer", "x"), "x");
  EXPECT_TRUE(g.GetBool2("weekBool", true));
  EXPECT_EQ(g.SaveText(), "");
  EXPECT_EQ(g.GetTime(), "");
  EXPECT_FALSE(g.needSave());
  // Save before any setter writes nothing at all.
  g.Save();
  EXPECT_FALSE(exists("prefs.json"));
}

TEST_F(StoreTest, SaveTextHasTheRecordsInTheDesignedFormAndOrder) {
  GameData& g = store();
  g.SetString("NowPlayer", "Player0");
  g.SetInt("DiamondsNum", 600);
  g.SetBool("weekBool", false);
  g.SetInt("Player0", 1);
  g.SetInt("scoreReward", -5);
  g.SetString("nickName", "风之子");
  EXPECT_EQ(g.SaveText(),
            "1|#|DiamondsNum|#|600|*|1|#|Player0|#|1|*|1|#|scoreReward|#|-5|*|"
            "2|#|NowPlayer|#|Player0|*|2|#|weekBool|#|False|*|2|#|nickName|#|风之子");
  // Overwriting keeps each key's place; a new key goes after all keys of its type.
  g.SetInt("DiamondsNum", 650);
  g.SetString("NowPlayer", "Player3");
  g.SetInt("maxScore", 12);
  EXPECT_EQ(g.SaveText(),
            "1|#|DiamondsNum|#|650|*|1|#|Player0|#|1|*|1|#|scoreReward|#|-5|*|1|#|maxScore|#|12|*|"
            "2|#|NowPlayer|#|Player3|*|2|#|weekBool|#|False|*|2|#|nickName|#|风之子");
  const std::string before = g.SaveText();
  Restart();
  // Keys read at start-up keep the order of the stored text.
  EXPECT_EQ(store().SaveText(), before);
  EXPECT_EQ(store().GetInt("scoreReward", 0), -5);
  EXPECT_EQ(store().GetString("nickName"), "风之子");
}

TEST_F(StoreTest, TheEntryIsTheBase64OfTheDesCipherUnderTheFirstEightCharactersOfTheDeviceId) {
  GameData& g = store();
  EXPECT_EQ(g.encryptKey(), "3d1219c7");
  g.SetInt("DiamondsNum", 600);
  g.Flush();  // the frame's write
  // Known answer, computed with `openssl enc -des-cbc -K 3364313231396337 -iv 3a5c710e9b24d6f8`.
  EXPECT_EQ(engine::PlayerPrefs::GetString("GameData"), "hsqZhl6qMuzCQVFdCRgRi5u9MhZGO/+6");
  EXPECT_EQ(StringEncryption::DecryptDES("hsqZhl6qMuzCQVFdCRgRi5u9MhZGO/+6", "3d1219c7"), "1|#|DiamondsNum|#|600");
  // Every setter reached storage: a restart without any explicit flush reads it back.
  Restart();
  EXPECT_EQ(store().GetInt("DiamondsNum", 0), 600);
}

TEST_F(StoreTest, TheKeptCipherBlocksGiveExactlyTheCipherOfTheWholeText) {
  // A chain fed one text after another, against EncryptDES of each text from scratch.
  DesChain chain;
  std::string text = "1|#|DiamondsNum|#|600|*|1|#|Player0|#|1|*|2|#|NowPlayer|#|Player0|*|2|#|nickName|#|孤独的风";
  struct Step {
    const char* name;
    std::function<void(std::string&)> edit;
    bool keepsBlocks;
  };
  const Step steps[] = {
      {"first", [](std::string&) {}, false},
      {"unchanged", [](std::string&) {}, true},
      {"last byte", [](std::string& t) { t.back() = 'X'; }, true},
      {"longer by a record", [](std::string& t) { t += "|*|2|#|weekBool|#|False"; }, true},
      {"shorter by it again", [](std::string& t) { t.resize(t.size() - 22); }, true},
      {"a padding's worth longer", [](std::string& t) { t += "12345678"; }, true},
      {"first byte", [](std::string& t) { t[0] = '2'; }, false},
      {"middle", [](std::string& t) { t[t.size() / 2] ^= 1; }, true},
      {"a whole block cut at 8", [](std::string& t) { t.erase(8, 8); }, true},
      {"to one byte", [](std::string& t) { t.resize(1); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.edit(text);
    EXPECT_EQ(chain.Encrypt(text, "3d1219c7c4c5"), StringEncryption::EncryptDES(text, "3d1219c7c4c5"));
    EXPECT_EQ(chain.keptBlocks() > 0, step.keepsBlocks) << chain.keptBlocks();
  }
  // Another key or another vector starts afresh; the fallbacks are EncryptDES's.
  EXPECT_EQ(chain.Encrypt(text, "00000000"), StringEncryption::EncryptDES(text, "00000000"));
  EXPECT_EQ(chain.keptBlocks(), 0u);
  ASSERT_TRUE(StringEncryption::SetKeysHex("0123456789abcdef"));
  EXPECT_EQ(chain.Encrypt(text, "00000000"), StringEncryption::EncryptDES(text, "00000000"));
  EXPECT_EQ(chain.keptBlocks(), 0u);
  StringEncryption::ResetKeys();
  EXPECT_EQ(chain.Encrypt("", "00000000"), "");
  EXPECT_EQ(chain.Encrypt(text, "short"), text);
  // Random edits of a store-sized text, bounded.
  std::mt19937 rng(20261224);
  std::string big;
  for (int i = 0; big.size() < 20000; ++i) big += "|*|1|#|key" + std::to_string(i) + "|#|" + std::to_string(i * 7);
  for (int i = 0; i < 200; ++i) {
    const size_t at = rng() % big.size();
    switch (rng() % 3) {
      case 0: big[at] = static_cast<char>('a' + rng() % 26); break;
      case 1: big.insert(at, std::to_string(rng() % 1000)); break;
      default: big.erase(at, std::min<size_t>(big.size() - at, 1 + rng() % 12)); break;
    }
    ASSERT_EQ(chain.Encrypt(big, "3d1219c7"), StringEncryption::EncryptDES(big, "3d1219c7")) << i;
  }
}

TEST_F(StoreTest, IntegerAndTextKeysAreSeparateNameSpaces) {
  GameData& g = store();
  g.SetInt("k", 3);
  g.SetString("k", "three");
  g.SetBool("flag", true);
  g.SetInt("onlyInt", 1);
  EXPECT_EQ(g.GetInt("k", 0), 3);
  EXPECT_EQ(g.GetString("k"), "three");
  EXPECT_EQ(g.GetString("flag"), "True");
  EXPECT_EQ(g.GetInt("flag", -9), -9);
  EXPECT_FALSE(g.GetBool2("onlyInt", false));
  EXPECT_TRUE(g.GetBool("onlyInt", true));
  Restart();
  EXPECT_EQ(store().GetInt("k", 0), 3);
  EXPECT_EQ(store().GetString("k"), "three");
  EXPECT_TRUE(store().GetBool2("flag", false));
}

TEST_F(StoreTest, BooleansReadIgnoringCaseAndBlanks) {
  GameData& g = store();
  g.SetString("a", " tRuE ");
  g.SetString("b", "FALSE");
  g.SetString("c", "yes");
  EXPECT_TRUE(g.GetBool2("a", false));
  EXPECT_FALSE(g.GetBool2("b", true));
  // Neither word: the caller's default (the design leaves this open), with a warning.
  EXPECT_TRUE(g.GetBool2("c", true));
  EXPECT_FALSE(g.GetBool2("c", false));
  EXPECT_TRUE(Logged(LogLevel::Warning, "not a Boolean"));
}

TEST_F(StoreTest, AnEmptyTextIsWrittenButNotReadBack) {
  GameData& g = store();
  g.SetString("firstTime", "");
  g.SetString("after", "x");
  EXPECT_EQ(g.GetString("firstTime", "d"), "");
  EXPECT_EQ(g.SaveText(), "2|#|firstTime|#||*|2|#|after|#|x");
  Restart();
  EXPECT_EQ(store().GetString("firstTime", "d"), "d");
  EXPECT_EQ(store().GetString("after"), "x");
}

TEST_F(StoreTest, SeparatorsInsideKeysOrValuesSpoilOnlyTheirRecord) {
  GameData& g = store();
  g.SetInt("before", 1);
  g.SetString("a|#|b", "v");         // four fields: skipped
  g.SetString("cut", "x|*|y");       // read back cut short; "y" is a one-field piece
  g.SetString("cut2", "p|*|2|#|injected|#|z");  // the tail even forms a record of its own
  g.SetString("k|*|ey", "w");        // "2|#|k" has two fields, "ey|#|w" too: both skipped
  g.SetString("after", "ok");
  Restart();
  GameData& h = store();
  EXPECT_EQ(h.GetInt("before", 0), 1);
  EXPECT_EQ(h.GetString("a|#|b", "d"), "d");
  EXPECT_EQ(h.GetString("cut"), "x");
  EXPECT_EQ(h.GetString("cut2"), "p");
  EXPECT_EQ(h.GetString("injected"), "z");
  EXPECT_EQ(h.GetString("k|*|ey", "d"), "d");
  EXPECT_EQ(h.GetString("k", "d"), "d");
  EXPECT_EQ(h.GetString("after"), "ok");
}

TEST_F(StoreTest, ChoicesForRecordsTheStoreNeverWrites) {
  // An integer that does not parse is skipped with a warning; a key twice keeps the later
  // value at the place of the first; unknown types and wrong field counts are skipped.
  engine::PlayerPrefs::SetString(
      "GameData", StringEncryption::EncryptDES("1|#|a|#|1|*|1|#|bad|#|12x|*|1|#|big|#|2147483648|*|1|#|b|#|-2147483648|*|"
                                               "1|#|a|#|5|*|3|#|odd|#|1|*|1|#|few|*||*|2|#|s|#|t|*|2|#|s|#|u|*|1|#|plus|#|+3",
                                               "3d1219c7"));
  GameData& g = store();
  EXPECT_EQ(g.GetInt("a", 0), 5);
  EXPECT_EQ(g.GetInt("b", 0), -2147483648);
  EXPECT_EQ(g.GetInt("bad", -1), -1);
  EXPECT_EQ(g.GetInt("big", -1), -1);
  EXPECT_EQ(g.GetInt("plus", -1), -1);
  EXPECT_EQ(g.GetInt("odd", -1), -1);
  EXPECT_EQ(g.GetString("s"), "u");
  EXPECT_EQ(g.SaveText(), "1|#|a|#|5|*|1|#|b|#|-2147483648|*|2|#|s|#|u");
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"bad\": \"12x\" is not a 32-bit decimal integer"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"big\""));
  EXPECT_TRUE(Logged(LogLevel::Warning, "integer key \"a\" occurs twice"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "text key \"s\" occurs twice"));
}

// Counters stored at the ends of the integer range load within the game's bound, so that
// the next run's diamonds, one more run or the next level do not overflow; other keys keep
// what they hold.
TEST_F(StoreTest, ExtremeCountersLoadWithinTheirBound) {
  engine::PlayerPrefs::SetString(
      "GameData", StringEncryption::EncryptDES("1|#|DiamondsNum|#|2147483647|*|1|#|runTime|#|2147483647|*|"
                                               "1|#|nowCheckpointNum|#|2147483647|*|1|#|maxScore|#|-2147483648|*|"
                                               "1|#|weekDiamonds|#|1000000000|*|1|#|other|#|2147483647",
                                               "3d1219c7"));
  GameData& g = store();
  struct Case {
    const IntKey& key;
    int loaded;
  } cases[] = {{save_keys::DiamondsNum, save_keys::kCounterLimit},
               {save_keys::runTime, save_keys::kCounterLimit},
               {save_keys::nowCheckpointNum, save_keys::kCounterLimit},
               {save_keys::maxScore, -save_keys::kCounterLimit},
               {save_keys::weekDiamonds, 1000000000}};
  for (const Case& c : cases) EXPECT_EQ(g.Get(c.key), c.loaded) << c.key.name;
  EXPECT_EQ(g.GetInt("other", 0), 2147483647);
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"DiamondsNum\" was stored as 2147483647, beyond what the game counts to"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"runTime\" was stored as 2147483647"));
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"nowCheckpointNum\" was stored as 2147483647"));
  EXPECT_FALSE(Logged(LogLevel::Warning, "\"weekDiamonds\" was stored"));
  // The order of the records is kept.
  EXPECT_EQ(g.SaveText().rfind("1|#|DiamondsNum|#|1000000000|*|1|#|runTime|#|1000000000", 0), 0u);
}

TEST_F(StoreTest, AStoreFromAnotherDeviceStartsEmptyAndIsKeptAside) {
  store().SetInt("DiamondsNum", 900);
  store().SetString("NowPlayer", "Player4");
  store().Flush();
  const std::string theirs = engine::PlayerPrefs::GetString("GameData");
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("ffeeddccbbaa99887766554433221100"));
  Restart();
  engine::Debug::ClearRecent();
  GameData& g = store();
  EXPECT_EQ(g.encryptKey(), "ffeeddcc");
  EXPECT_EQ(g.GetInt("DiamondsNum", 0), 0);
  EXPECT_TRUE(g.IntEntries().empty() && g.StringEntries().empty());
  EXPECT_TRUE(Logged(LogLevel::Info, "catch"));
  EXPECT_TRUE(Logged(LogLevel::Error, "no readable record"));
  ASSERT_EQ(copies("GameData.unreadable").size(), 1u);
  EXPECT_EQ(Read(copies("GameData.unreadable")[0]), theirs);
  // The first setter overwrites the old entry, as the design has it.
  g.SetInt("DiamondsNum", 1);
  Restart();
  EXPECT_EQ(store().SaveText(), "1|#|DiamondsNum|#|1");
}

TEST_F(StoreTest, AStoreWrittenInTheClearIsReadBack) {
  engine::PlayerPrefs::SetString("GameData", "1|#|DiamondsNum|#|42|*|2|#|NowPlayer|#|Player2");
  GameData& g = store();
  EXPECT_TRUE(Logged(LogLevel::Info, "catch"));
  EXPECT_EQ(g.GetInt("DiamondsNum", 0), 42);
  EXPECT_EQ(g.GetString("NowPlayer"), "Player2");
  // The next write enciphers it again.
  g.SetInt("DiamondsNum", 43);
  g.Flush();
  EXPECT_NE(engine::PlayerPrefs::GetString("GameData").find("|#|"), 0u);
  EXPECT_EQ(StringEncryption::DecryptDES(engine::PlayerPrefs::GetString("GameData"), "3d1219c7"),
            "1|#|DiamondsNum|#|43|*|2|#|NowPlayer|#|Player2");
}

TEST_F(StoreTest, ClearTextFallbackWhenTheKeyCannotEncipher) {
  // Under fewer than 8 characters, or 8 characters that are not 8 bytes, EncryptDES gives
  // its input back; that clear text is then read back through DecryptDES's "catch" path.
  EXPECT_EQ(StringEncryption::EncryptDES("1|#|a|#|1", "short"), "1|#|a|#|1");
  EXPECT_EQ(StringEncryption::EncryptDES("1|#|a|#|1", "金钱豹金钱豹金钱"), "1|#|a|#|1");
  EXPECT_EQ(StringEncryption::EncryptDES("", "3d1219c7"), "");
  engine::Debug::ClearRecent();
  EXPECT_EQ(StringEncryption::DecryptDES("1|#|a|#|1", "3d1219c7"), "1|#|a|#|1");
  EXPECT_TRUE(Logged(LogLevel::Info, "catch"));
  // Only the first 8 characters of an encipher key count; a decipher key is taken whole.
  const std::string c = StringEncryption::EncryptDES("abc", "3d1219c7-and-more");
  EXPECT_EQ(StringEncryption::DecryptDES(c, "3d1219c7"), "abc");
  EXPECT_EQ(StringEncryption::DecryptDES(c, "3d1219c7-and-more"), c);
}

TEST_F(StoreTest, DecipheringFailuresLogCatchAndReturnTheInput) {
  const std::string c = StringEncryption::EncryptDES("save text", "3d1219c7");
  for (std::string bad : {std::string("not base64 !"), c.substr(0, c.size() - 4), std::string("QUJD"), std::string("QQ")}) {
    engine::Debug::ClearRecent();
    EXPECT_EQ(StringEncryption::DecryptDES(bad, "3d1219c7"), bad);
    EXPECT_TRUE(Logged(LogLevel::Info, "catch")) << bad;
  }
  engine::Debug::ClearRecent();
  EXPECT_EQ(StringEncryption::DecryptDES(c, "3d1219c"), c);  // 7 bytes
  EXPECT_TRUE(Logged(LogLevel::Info, "catch"));
  EXPECT_EQ(StringEncryption::DecryptDES("", "x"), "");
}

TEST_F(StoreTest, AShortDeviceIdentifierIsPaddedSoTheStoreStaysEnciphered) {
  engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("abc"));
  GameData& g = store();
  EXPECT_EQ(g.encryptKey(), "abc00000");
  g.SetInt("DiamondsNum", 5);
  g.Flush();
  EXPECT_EQ(StringEncryption::DecryptDES(engine::PlayerPrefs::GetString("GameData"), "abc00000"), "1|#|DiamondsNum|#|5");
  Restart();
  EXPECT_EQ(store().GetInt("DiamondsNum", 0), 5);
  EXPECT_EQ(GameData::EncryptKeyFor(""), "00000000");
  EXPECT_EQ(GameData::EncryptKeyFor("金钱"), "金钱000000");
  EXPECT_EQ(GameData::EncryptKeyFor("0123456789"), "01234567");
}

TEST_F(StoreTest, WeakDesKeysAreUsedAsTheyAre) {
  // Known answers from the openssl tool, which takes weak and semi-weak keys too.
  EXPECT_EQ(StringEncryption::EncryptDES("abc", "\x01\x01\x01\x01\x01\x01\x01\x01"), "RyP39+2PP/c=");
  const std::string semiWeak = "\x01\x1f\x01\x1f\x01\x0e\x01\x0e";
  EXPECT_EQ(StringEncryption::DecryptDES(StringEncryption::EncryptDES("semi", semiWeak), semiWeak), "semi");
}

TEST_F(StoreTest, TheInitialisationVectorIsASetting) {
  EXPECT_EQ(StringEncryption::Keys(), (std::array<uint8_t, 8>{0x3A, 0x5C, 0x71, 0x0E, 0x9B, 0x24, 0xD6, 0xF8}));
  store().SetInt("DiamondsNum", 600);
  store().Flush();
  const std::string underDefault = engine::PlayerPrefs::GetString("GameData");

  // From the settings asset.
  char tmpl[] = "/tmp/rollrun-assets-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, oldRoot = engine::AssetRoot();
  std::filesystem::create_directories(root + "/Config");
  std::ofstream(root + "/Config/SaveSettings.json") << R"({"desIV": "0011223344556677"})";
  engine::SetAssetRoot(root);
  StringEncryption::ResetKeys();
  EXPECT_EQ(StringEncryption::Keys(), (std::array<uint8_t, 8>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
  // A store written under one vector reads back only under the same one.
  Restart();
  EXPECT_EQ(store().GetInt("DiamondsNum", 0), 0);
  std::ofstream(root + "/Config/SaveSettings.json") << R"({"desIV": "xyz"})";
  StringEncryption::ResetKeys();
  EXPECT_EQ(StringEncryption::Keys()[0], 0x3A);
  EXPECT_TRUE(Logged(LogLevel::Error, "\"desIV\" must be 16 hex digits"));
  engine::SetAssetRoot(oldRoot);
  std::filesystem::remove_all(root);

  EXPECT_FALSE(StringEncryption::SetKeysHex("3a5c"));
  EXPECT_TRUE(StringEncryption::SetKeysHex("3A5C710E9B24D6F8"));
  EXPECT_EQ(StringEncryption::DecryptDES(underDefault, "3d1219c7"), "1|#|DiamondsNum|#|600");
  StringEncryption::ResetKeys();
}

TEST_F(StoreTest, TimeStampChannelIsPlainAndFlushedWithTheNextWrite) {
  GameData& g = store();
  g.SaveTime("2026122");
  EXPECT_EQ(g.GetTime(), "2026122");
  EXPECT_EQ(engine::PlayerPrefs::GetString("myTime"), "2026122");
  EXPECT_TRUE(g.SaveText().empty());
  Restart();
  EXPECT_EQ(store().GetTime(), "");  // never flushed
  store().SaveTime("20261223");
  store().SetInt("x", 1);
  Restart();
  EXPECT_EQ(store().GetTime(), "20261223");
}

TEST_F(StoreTest, DecipheredTextIsDecodedAsUtf8) {
  EXPECT_EQ(save_text::DecodeUtf8("ok \xE9\x87\x91 \xFF\xC3 \xE9\x87 end"), "ok \xE9\x87\x91 \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD end");
  EXPECT_EQ(save_text::DecodeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  const std::string c = StringEncryption::EncryptDES("\xFF" "x", "3d1219c7");
  EXPECT_EQ(StringEncryption::DecryptDES(c, "3d1219c7"), "\xEF\xBF\xBDx");
}

TEST_F(StoreTest, SettersChangeMemoryAndOneFlushWritesThemAll) {
  GameData& g = store();
  g.Set(save_keys::DiamondsNum, 10);
  g.Set(save_keys::NowPlayer, "Player2");
  g.Set(save_keys::firstEndless, true);
  EXPECT_TRUE(g.dirty());
  EXPECT_FALSE(exists("prefs.json"));  // nothing durable yet
  EXPECT_EQ(g.writes(), 0);
  EXPECT_TRUE(g.Flush());
  EXPECT_FALSE(g.Flush());  // unchanged: no second write
  EXPECT_EQ(g.writes(), 1);
  g.Set(save_keys::DiamondsNum, 11);
  Kill();  // killed before the next frame's write: that change is lost, the flushed ones are not
  EXPECT_EQ(store().Get(save_keys::DiamondsNum), 10);
  EXPECT_EQ(store().Get(save_keys::NowPlayer), "Player2");
  EXPECT_TRUE(store().Get(save_keys::firstEndless));
}

TEST_F(StoreTest, TypedKeysUseTheStoredNamesAndTheirDefaults) {
  GameData& g = store();
  EXPECT_EQ(g.Get(save_keys::scoreReward), -1);
  EXPECT_EQ(g.Get(save_keys::first), 1);
  EXPECT_EQ(g.Get(save_keys::Teaching), "false");
  EXPECT_FALSE(g.Get(save_keys::Player, 3) == 1);
  g.Set(save_keys::Player, 3, 1);
  g.Set(save_keys::dayBoolN, 2, true);
  g.Set(save_keys::Teaching, "true");
  EXPECT_EQ(g.GetInt("Player3"), 1);
  EXPECT_EQ(g.GetString("dayBool2"), "True");
  EXPECT_EQ(g.GetString("Teaching"), "true");
}

TEST_F(StoreTest, EachUnreadableEntryIsKeptInItsOwnCopy) {
  // Two device-key changes in a row: the second must not replace the first copy. (DES
  // ignores the lowest bit of each key byte, so "2" and "3" would be the same key.)
  std::vector<std::string> entries;
  for (const char* device : {"11111111aaaa", "44444444bbbb", "77777777cccc"}) {
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string(device));
    Restart();
    store().SetInt("DiamondsNum", static_cast<int>(entries.size()) + 100);
    store().Flush();
    entries.push_back(engine::PlayerPrefs::GetString("GameData"));
  }
  const auto kept = copies("GameData.unreadable");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(Read(kept[0]), entries[0]);
  EXPECT_EQ(Read(kept[1]), entries[1]);
}

namespace {
// A store of enough records to span many cipher blocks.
const char* kRecords =
    "1|#|DiamondsNum|#|900|*|1|#|maxScore|#|123456|*|1|#|NowMaterialID|#|4|*|1|#|runTime|#|77|*|"
    "2|#|NowPlayer|#|Player4|*|2|#|nickName|#|\xE9\x87\x91\xE9\x92\xB1\xE8\xB1\xB9|*|2|#|Music|#|True";

std::map<std::string, std::string> RecordsOf(const GameData& g) {
  std::map<std::string, std::string> out;
  for (auto& [k, v] : g.IntEntries()) out["1:" + k] = std::to_string(v);
  for (auto& [k, v] : g.StringEntries()) out["2:" + k] = v;
  return out;
}
}  // namespace

TEST_F(StoreTest, DamageInsideTheEntryDropsOnlyTheTouchedRecordsAndIsReported) {
  const std::string good = StringEncryption::EncryptDES(kRecords, "3d1219c7");
  engine::PlayerPrefs::SetString("GameData", good);
  const auto original = RecordsOf(store());
  ASSERT_EQ(original.size(), 7u);
  ASSERT_TRUE(copies("GameData.damaged").empty());

  // Every single Base64 character changed, to another Base64 character and to one that
  // is not Base64: no record may come back with another value, every loss is reported
  // and the entry is kept.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t reported = 0;
  for (size_t i = 0; i < good.size() && good[i] != '='; ++i) {
    for (char replacement : {alphabet[(alphabet.find(good[i]) + 17) % 64], '!'}) {
      SCOPED_TRACE("character " + std::to_string(i) + " -> " + replacement);
      std::string bad = good;
      bad[i] = replacement;
      engine::PlayerPrefs::SetString("GameData", bad);
      Forget();
      engine::Debug::ClearRecent();
      const auto loaded = RecordsOf(store());
      for (auto& [k, v] : loaded) {
        ASSERT_TRUE(original.count(k)) << "a record that was never stored: " << k;
        EXPECT_EQ(v, original.at(k)) << k;
      }
      if (loaded.size() < original.size()) {
        ++reported;
        EXPECT_TRUE(Logged(LogLevel::Error, "the stored entry is damaged; ")) << "a silent loss";
        EXPECT_TRUE(Logged(LogLevel::Error, std::to_string(loaded.size()) + " intact record(s) kept"));
        ASSERT_FALSE(copies("GameData.damaged").empty());
        EXPECT_EQ(Read(copies("GameData.damaged").back()), bad);
      }
      // One changed character spoils at most the records over three cipher blocks.
      EXPECT_GE(loaded.size(), original.size() - 4);
    }
  }
  EXPECT_GT(reported, good.size());
  EXPECT_LE(copies("GameData.damaged").size(), static_cast<size_t>(engine::kRecoveryCopies));
}

TEST_F(StoreTest, AnotherVectorLosesOnlyTheFirstRecordAndSaysWhich) {
  ASSERT_TRUE(StringEncryption::SetKeysHex("0011223344556677"));
  engine::PlayerPrefs::SetString("GameData", StringEncryption::EncryptDES(kRecords, "3d1219c7"));
  StringEncryption::ResetKeys();
  GameData& g = store();
  EXPECT_EQ(g.GetInt("DiamondsNum", -1), -1);
  EXPECT_EQ(g.GetInt("maxScore", 0), 123456);
  EXPECT_EQ(g.GetString("nickName"), "\xE9\x87\x91\xE9\x92\xB1\xE8\xB1\xB9");
  EXPECT_EQ(RecordsOf(g).size(), 6u);
  // The first 8 bytes are noise; the rest of the record is still legible.
  EXPECT_TRUE(Logged(LogLevel::Error, "1 record(s) lost: record 1 \"????????ondsNum|#|900\""));
  EXPECT_EQ(copies("GameData.damaged").size(), 1u);
}

TEST_F(StoreTest, RecordsTheStoreWroteItselfAreNoDamage) {
  // Clean bytes that do not read as records come from the store's own writes (a key or
  // text holding a separator, an empty text): named in a warning, never kept as damage.
  engine::PlayerPrefs::SetString(
      "GameData", StringEncryption::EncryptDES("1|#|a|#|1|*|1|#|n|#|12x|*|stray|*|7|#|k|#|v|*|2|#|Lv|#||*|2|#|s|#|t", "3d1219c7"));
  GameData& g = store();
  EXPECT_EQ(g.SaveText(), "1|#|a|#|1|*|2|#|s|#|t");
  EXPECT_TRUE(Logged(LogLevel::Warning, "skipped record 3 \"stray\""));
  EXPECT_TRUE(Logged(LogLevel::Warning, "skipped record 4 \"7|#|k|#|v\""));
  EXPECT_FALSE(Logged(LogLevel::Warning, "record 5"));
  EXPECT_FALSE(Logged(LogLevel::Error, "GameData"));
  EXPECT_TRUE(copies("GameData.damaged").empty());
}
