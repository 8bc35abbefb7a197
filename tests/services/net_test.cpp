// The ranking client against a loopback server started by each test: the identity a first
// start makes and keeps, the log-in reply that must not rewrite the store's key, the best
// score kept across failures, and the world ranking's rows.
#include "game/services/net.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/web.h"
#include "game/config/config_tables.h"
#include "game/context/game_context.h"
#include "game/save/string_encryption.h"
#include "support/loopback_http_server.h"

using testing_support::LoopbackHttpServer;
using Mode = LoopbackHttpServer::Mode;

namespace {

// Plays whole game starts of the ranking client against a server and a data directory that belong
// to one test. A typical test sets the server's answer, calls Open for a scene that has woken but
// not started, adjusts the store, and lets Settle tick frames until the requests are over. It then
// checks both sides: the bodies the server received and what the store holds. Quit followed by
// Open acts as a restart, since the store goes to disk with the old scene and is read back by the
// new one. The server stays up across restarts, so its list of bodies keeps growing within a test.
constexpr const char* kDevice = "5be0c7d2a3f94e61b8a0d1c2e3f40516";
// The id and the name differ from the player's own, so a reply that overwrote deviceID or nickName
// would show up in the store.
const std::string kLoginOk = R"({"data":{"avatarID":"2","deviceID":"srv-77","nickName":"x","score":0,"rankIndex":"1"}})";

class NetTest : public ::testing::Test {
 protected:
  // The identifier, data directory, keys, clock and log are shared by the whole process, so they
  // are set afresh before a scene exists. The directory is named before Reload, which then reads
  // an empty place and not the last test's files.
  void SetUp() override {
    char tmpl[] = "/tmp/rollrun-net-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string(kDevice));
    engine::PlayerPrefs::SetDataDirectory(dir_);
    engine::PlayerPrefs::Reload();
    StringEncryption::ResetKeys();
    engine::Time::Reset();
    engine::Debug::ClearRecent();
    server.Answer(Mode::Reply, 200, kLoginOk);
  }
  void TearDown() override {
    // The scene goes first because its store is written on the way out; removing the directory
    // before that would let the write come after the clean-up.
    scene_.reset();
    engine::Scene::SetCurrent(nullptr);
    Net::SetCommandLineUrl(std::nullopt);
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::PlayerPrefs::SetDataDirectory(dir_);
  }

  // A game scene holding only the client (the store loads from the data directory); it has
  // woken but not started, so a test can set the store or the settings first.
  Net& Open(std::string url) {
    // Dropping the old scene here, and not through the assignment below, matters: make_unique
    // would build the new scene while the old one still lived, before its store was written.
    scene_.reset();
    Net::SetCommandLineUrl(std::move(url));
    scene_ = std::make_unique<engine::Scene>("Game");
    engine::Scene::SetCurrent(scene_.get());
    net_ = scene_->CreateGameObject("Net")->AddComponent<Net>();
    // Short enough that a server that never answers fails well inside Settle's 4 s limit.
    net_->settings.timeoutSeconds = 0.5;
    return *net_;
  }
  Net& Open() { return Open(server.base()); }
  // Quit (the store is written as the scene goes) and load the preferences again.
  void Quit() {
    scene_.reset();
    engine::Scene::SetCurrent(nullptr);
    engine::PlayerPrefs::Reload();
  }
  GameData& store() { return GameContext::Of(*scene_).store(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene_->Tick(1.0f / 60);
  }
  // Frames about 1 ms apart until the client has nothing in flight (at most 4 s).
  void Settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // The client sends its log-in when it starts, in the first frame. Without this step inFlight()
    // would still be 0 and the loop would end at once.
    Step();
    while (net_->inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A few more frames for events and callbacks that are delivered in a later frame. Reaching the
    // deadline is not reported here; the caller's own expectations have to notice it.
    Step(3);
  }
  std::vector<std::string> Bodies(const std::string& rpc) const {
    std::vector<std::string> out;
    // Gives the bodies in the order received, from every start in this test, so callers compare
    // with an earlier count or look at back().
    for (auto& r : server.received())
      if (r.body.find("\"rpc\":" + rpc) != std::string::npos) out.push_back(r.body);
    return out;
  }
  static int Logged(const std::string& text) {
    int n = 0;
    for (auto& l : engine::Debug::Recent()) n += l.text == text;
    return n;
  }

  // Declared before the scene, so it is destroyed after it.
  LoopbackHttpServer server;
  std::string dir_;
  std::unique_ptr<engine::Scene> scene_;
  // Owned by the scene: it dangles after Quit until the next Open sets it again.
  Net* net_ = nullptr;
};

TEST_F(NetTest, AFirstStartMakesAnIdentityThatSurvivesARestartAndLogsInWithIt) {
  Open();
  // Waking alone has made the identity; no frame has run yet. Read after Settle, this would be the
  // reply's "2" and not the avatar that was sent.
  const std::string avatar = store().GetString("avatarID");  // before the log-in reply
  Settle();
  const std::string name = store().GetString("nickName");
  EXPECT_EQ(store().GetString("deviceID"), kDevice) << "the device's own identifier";
  ASSERT_EQ(avatar.size(), 1u);
  EXPECT_TRUE(avatar[0] >= '0' && avatar[0] <= '5') << avatar;
  auto table = RankingNameConfig::LoadAsset("Config/RankingNameConfig");
  ASSERT_TRUE(table);
  bool inTable = false;
  for (auto& row : table->_RankingNameInfo) inTable = inTable || row.Name == name;
  EXPECT_TRUE(inTable) << name;
  // The log-in reply's avatar (2) is taken; its id is kept apart from the device's.
  EXPECT_EQ(store().GetString("avatarID"), "2");
  EXPECT_EQ(store().GetString("rankServerID"), "srv-77");
  ASSERT_EQ(Bodies("101").size(), 1u);
  // The name was read after the reply and still equals the one sent before it, so the reply's "x"
  // was not taken.
  EXPECT_EQ(Bodies("101")[0], ranking::LoginJson(kDevice, avatar, name));

  Quit();
  Open();
  Settle();
  EXPECT_EQ(store().GetString("deviceID"), kDevice);
  EXPECT_EQ(store().GetString("avatarID"), "2");
  EXPECT_EQ(store().GetString("nickName"), name);
  ASSERT_EQ(Bodies("101").size(), 2u);
  EXPECT_EQ(Bodies("101")[1], ranking::LoginJson(kDevice, "2", name)) << "the same player logs in again";
}

TEST_F(NetTest, TheLogInSendsTheNameAsEscapesAndItsReplyNeverRekeysTheStore) {
  struct Case {
    const char* reply;
    const char* avatarAfter;
    const char* serverIdAfter;
  };
  // An avatar is taken as text or as a number, but only a plain one in range: "4" and 5 replace
  // the "3" set below, while "9", "04" and "-1" leave it. The server's id is judged apart from it,
  // so "d" is kept even beside a bad avatar. With deviceID missing, even the good avatar "1" is
  // dropped.
  const Case cases[] = {
      {R"({"data":{"avatarID":"4","deviceID":"other-device","nickName":"n","score":3,"rankIndex":1}})", "4", "other-device"},
      {R"({"data":{"avatarID":5,"deviceID":"-1","nickName":"n","score":3,"rankIndex":1}})", "5", "-1"},
      {R"({"data":{"avatarID":"9","deviceID":"d","nickName":"n","score":3,"rankIndex":1}})", "3", "d"},
      {R"({"data":{"avatarID":"04","deviceID":"d","nickName":"n","score":3,"rankIndex":1}})", "3", "d"},
      {R"({"data":{"avatarID":"-1","deviceID":"d","nickName":"n","score":3,"rankIndex":1}})", "3", "d"},
      {R"({"data":{"avatarID":"1","nickName":"n","score":3,"rankIndex":1}})", "3", ""},  // refused whole
      {R"(not json)", "3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Quit comes before the files are removed, or the old scene would write them again. It also
    // reloads the old preferences into memory, hence the second Reload after the removal.
    Quit();
    // A fresh store: no current file, no backup, no journal.
    for (const char* f : {"/prefs.json", "/prefs.json.bak", "/prefs.json.journal"}) std::filesystem::remove(dir_ + f);
    engine::PlayerPrefs::Reload();
    server.Answer(Mode::Reply, 200, c.reply);
    Open();
    // Set between waking and the first frame, so the log-in carries these values.
    store().SetString("avatarID", "3");
    store().SetString("nickName", "快乐的小猪");
    const std::string key = store().encryptKey();
    const size_t before = Bodies("101").size();
    Settle();
    ASSERT_EQ(Bodies("101").size(), before + 1);
    EXPECT_EQ(Bodies("101").back(), std::string(R"({"data":{"rpc":101,"deviceID":")") + kDevice +
                                        R"(","avatarID":"3","nickName":"\u5feb\u4e50\u7684\u5c0f\u732a"}})");
    EXPECT_EQ(store().GetString("deviceID"), kDevice);
    EXPECT_EQ(store().encryptKey(), key);
    EXPECT_EQ(store().GetString("avatarID"), c.avatarAfter);
    EXPECT_EQ(store().GetString("rankServerID"), c.serverIdAfter);
    EXPECT_EQ(net_->deviceID, kDevice);
  }
}

TEST_F(NetTest, ABestThatFailsIsLoggedOnceKeptAndSentAtTheNextStart) {
  struct Case {
    const char* name;
    Mode mode;
    int status;
  };
  const Case cases[] = {{"500", Mode::Reply, 500},     {"closed", Mode::Close, 0},  {"silent", Mode::Silent, 0},
                        {"garbage", Mode::Garbage, 0}, {"10 MB", Mode::Huge, 0},    {"not JSON", Mode::Reply, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Answer(Mode::Reply, 200, kLoginOk);
    Open();
    Settle();  // logged in
    engine::Debug::ClearRecent();
    // Each Reply case has one thing wrong: the 500 comes with valid JSON, and the 200 with a body
    // that is not JSON.
    server.Answer(c.mode, c.status, c.status == 200 ? "<html>" : "{}");
    const size_t uploads = Bodies("201").size();
    GameContext::Of(*scene_).UploadBest(7);
    Settle();
    ASSERT_EQ(Bodies("201").size(), uploads + 1) << "one POST";
    EXPECT_EQ(Bodies("201").back(), std::string(R"({"data":{"rpc":201,"deviceID":")") + kDevice + R"(","score":"7"}})");
    EXPECT_EQ(Logged("错误.."), 1);
    EXPECT_EQ(store().GetInt("unsentMaxScore"), 7);
    // Half a second of game time, 30 frames of 1/60 s, though hardly any real time passes.
    Step(30);
    EXPECT_EQ(Bodies("201").size(), uploads + 1) << "no retry within the run";

    server.Answer(Mode::Reply, 200, kLoginOk);  // the upload reply: any JSON will do
    Quit();
    Open();
    Settle();
    ASSERT_EQ(Bodies("201").size(), uploads + 2) << "sent once at the next start";
    EXPECT_EQ(Bodies("201").back(), std::string(R"({"data":{"rpc":201,"deviceID":")") + kDevice + R"(","score":"7"}})");
    EXPECT_EQ(store().GetInt("unsentMaxScore"), 0);
    Quit();
  }
}

TEST_F(NetTest, AKeptBestGoesAtTheNextRunEndWhenTheStartCouldNotReachTheServer) {
  Open();
  // Stored before the first frame, as if an earlier run had left it; the start would send it once
  // logged in.
  store().SetInt("unsentMaxScore", 40);
  server.Answer(Mode::Close);
  Settle();
  EXPECT_EQ(Bodies("201").size(), 0u) << "the log-in failed: no upload after it";
  EXPECT_EQ(Logged("错误.."), 1);

  server.Answer(Mode::Reply, 200, "{}");
  GameContext::Of(*scene_).events().Enqueue(RunEnded{3, 3, false});
  Settle();
  // The run that ended carries 3s, yet the score sent is the kept 40.
  ASSERT_EQ(Bodies("201").size(), 1u);
  EXPECT_NE(Bodies("201")[0].find(R"("score":"40")"), std::string::npos);
  EXPECT_EQ(store().GetInt("unsentMaxScore"), 0);
  GameContext::Of(*scene_).events().Enqueue(RunEnded{3, 3, false});
  Settle();
  EXPECT_EQ(Bodies("201").size(), 1u) << "nothing kept, nothing sent";
}

TEST_F(NetTest, TheWorldRankingAsksFromTheRowsHeldAndSkipsBadRows) {
  Open();
  Settle();
  // Two of the five rows survive. Row 2 has no nickName, row 3 has its score as text and row 4 has
  // a fraction; each is skipped alone. Row 5 gives rank and avatar as numbers, which are read as
  // "5" and "0", and its extra field is ignored.
  server.Answer(Mode::Reply, 200,
                R"({"data":[{"rankIndex":"1","avatarID":"2","nickName":"A","score":90},)"
                R"({"rankIndex":"2","avatarID":"1","score":80},)"
                R"({"rankIndex":"3","avatarID":"1","nickName":"C","score":"70"},)"
                R"({"rankIndex":"4","avatarID":"1","nickName":"D","score":6.5},)"
                R"({"rankIndex":5,"avatarID":0,"nickName":"E","score":60,"extra":true}]})");
  std::vector<RankingClient::WorldRows> pages;
  ASSERT_NE(GameContext::Of(*scene_).ranking(), nullptr);
  GameContext::Of(*scene_).ranking()->WorldRankings(0, [&](const RankingClient::WorldRows& r) { pages.push_back(r); });
  Settle();
  ASSERT_EQ(Bodies("301").size(), 1u);
  EXPECT_EQ(Bodies("301")[0], R"({"data":{"rpc":301,"rankIndex":0}})");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].ok);
  EXPECT_FALSE(pages[0].end);
  ASSERT_EQ(pages[0].rows.size(), 2u);
  EXPECT_EQ(pages[0].rows[0].nickName, "A");
  EXPECT_EQ(pages[0].rows[0].score, 90);
  EXPECT_EQ(pages[0].rows[1].rankIndex, "5");
  EXPECT_EQ(pages[0].rows[1].avatarID, "0");

  server.Answer(Mode::Reply, 200, R"({"data":[]})");
  // Asks from 2, the number of rows kept above. An empty list is a good reply that marks the end,
  // unlike the failed page below, which has ok false.
  net_->WorldRankings(2, [&](const RankingClient::WorldRows& r) { pages.push_back(r); });
  Settle();
  EXPECT_EQ(Bodies("301").back(), R"({"data":{"rpc":301,"rankIndex":2}})");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[1].ok && pages[1].end);

  server.Answer(Mode::Reply, 500, "{}");
  net_->WorldRankings(2, [&](const RankingClient::WorldRows& r) { pages.push_back(r); });
  Settle();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(pages[2].ok);
  EXPECT_TRUE(pages[2].rows.empty());
}

TEST_F(NetTest, WithNoServerNothingIsSentAndTheGameSaysSoOnce) {
  Open("");
  Settle();
  GameContext::Of(*scene_).UploadBest(12);
  int replies = 0;
  // A good reply adds 100 and a failed one 1, so a total of 1 can only mean a single failed reply.
  net_->WorldRankings(0, [&](const RankingClient::WorldRows& r) { replies += r.ok ? 100 : 1; });
  Step(3);
  EXPECT_EQ(server.received().size(), 0u);
  EXPECT_EQ(engine::Web::Pending(), 0u);
  EXPECT_EQ(replies, 1) << "the dialog hears a failed page, in a later frame";
  int lines = 0;
  for (auto& l : engine::Debug::Recent()) lines += l.text.rfind("排行服务未设置", 0) == 0;
  EXPECT_EQ(lines, 1);
  // With no server the best of 12 is not kept for a later start either.
  EXPECT_EQ(store().GetInt("unsentMaxScore"), 0);
  EXPECT_EQ(store().GetString("deviceID"), kDevice) << "the identity is made all the same";
}

TEST_F(NetTest, AClientThatGoesCancelsWhatItSent) {
  server.Answer(Mode::Silent);
  Open();
  // One frame starts the client, and its log-in then hangs on the silent server.
  Step();
  ASSERT_EQ(net_->inFlight(), 1u);
  int replies = 0;
  net_->WorldRankings(0, [&](const RankingClient::WorldRows&) { ++replies; });
  Quit();
  EXPECT_EQ(engine::Web::Pending(), 0u);
  // Gives a callback that outlived the client its chance to run, so the 0 below means it was
  // really cancelled and not just late.
  engine::Web::Poll();
  EXPECT_EQ(replies, 0);
}

}  // namespace
