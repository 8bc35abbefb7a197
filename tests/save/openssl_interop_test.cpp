// The store against an implementation we did not write: the openssl command line.
#include <fstream>

#include "save/process.h"
#include "save/store_fixture.h"

using save_test::StoreTest;

namespace {

// A file that cannot be opened gives an empty string, since its stream iterator is at the end from
// the start. A comparison then fails on content instead of stopping the test.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The loop variable is unsigned so that bytes from 0x80 up do not shift to a negative index. The
// byte 'd' (0x64) becomes "64".
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class OpensslTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    openssl_ = save_test::FindProgram("openssl");
    // Skipping inside SetUp keeps the test body from running, so Enc is not reached with an empty
    // program path.
    if (openssl_.empty()) GTEST_SKIP() << "the openssl program is not installed";
  }
  // `openssl enc [-d] -des-cbc` with the store's key and vector, Base64 on one line.
  std::string Enc(bool decipher, const std::string& input) {
    const std::string in = path("in"), out = path("out"), log = path("openssl.log");
    // The temporary stream closes at the end of the statement, so the input is on disk before
    // openssl opens it.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> argv = {openssl_, "enc"};
    if (decipher) argv.push_back("-d");
    // OpenSSL 3 keeps single DES in the legacy provider. Naming a provider turns off the automatic
    // loading of the default one, so both are named.
    for (const char* a : {"-des-cbc", "-provider", "legacy", "-provider", "default"}) argv.push_back(a);
    // openssl takes -K and -iv as hex digits, hence Hex for the key. With -d, the Base64 options
    // apply to the input, otherwise to the output.
    argv.insert(argv.end(), {"-K", Hex(GameData::EncryptKeyFor(save_test::kDeviceId)), "-iv",
                             std::string(StringEncryption::kDefaultKeysHex), "-base64", "-A", "-in", in, "-out", out});
    int rc = save_test::RunProgram(argv, log);
    EXPECT_EQ(rc, 0) << Read(log);
    return Read(out);
  }
  std::string openssl_;
};

}  // namespace

TEST_F(OpensslTest, AStoreWrittenByTheGameDeciphersToTheExpectedSaveText) {
  GameData& g = store();
  g.SetString("NowPlayer", "Player0");
  g.SetInt("DiamondsNum", 600);
  g.SetInt("Player0", 1);
  g.SetInt("scoreReward", -1);
  g.SetBool("weekBool", false);
  g.SetString("nickName", "孤独的风");
  g.SetString("LevelConfig", R"({"_LevelInfo":[{"Index":0,"Name":"青铜","Score":10}]})");
  // Integers (type 1) come before strings (type 2), each group in the order it was set. NowPlayer
  // was set first but stands fourth, and a bool is stored as the string False.
  const std::string expected =
      "1|#|DiamondsNum|#|600|*|1|#|Player0|#|1|*|1|#|scoreReward|#|-1|*|2|#|NowPlayer|#|Player0|*|"
      "2|#|weekBool|#|False|*|2|#|nickName|#|孤独的风|*|"
      R"(2|#|LevelConfig|#|{"_LevelInfo":[{"Index":0,"Name":"青铜","Score":10}]})";
  ASSERT_EQ(g.SaveText(), expected);
  // What openssl reads is what went to storage: load the file as a restart would.
  Restart();
  EXPECT_EQ(Enc(true, engine::PlayerPrefs::GetString("GameData")), expected);
  // Every padding length, 1 to 8 bytes.
  for (int n = 0; n < 9; ++n) {
    const std::string text = "2|#|k|#|" + std::string(static_cast<size_t>(n), 'x');
    // Enc deciphers with the key derived from kDeviceId, so the literal key must stay equal to
    // that one.
    EXPECT_EQ(Enc(true, StringEncryption::EncryptDES(text, "3d1219c7")), text) << n;
  }
}

TEST_F(OpensslTest, ASaveTextEncipheredByOpensslLoadsInTheGame) {
  // Integers stand before strings here as well, so that SaveText can give the same text back byte
  // for byte.
  const std::string text = "1|#|DiamondsNum|#|1234|*|1|#|maxScore|#|-7|*|2|#|NowPlayer|#|Player12|*|2|#|Lv|#|黄金";
  engine::PlayerPrefs::SetString("GameData", Enc(false, text));
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  Restart();
  GameData& g = store();
  EXPECT_EQ(g.GetInt("DiamondsNum", 0), 1234);
  EXPECT_EQ(g.GetInt("maxScore", 0), -7);
  EXPECT_EQ(g.GetString("NowPlayer"), "Player12");
  EXPECT_EQ(g.GetString("Lv"), "黄金");
  EXPECT_EQ(g.SaveText(), text);
  EXPECT_FALSE(Logged(engine::LogLevel::Info, "catch"));
}
