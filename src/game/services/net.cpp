/*
 * Keeps the player's device id, avatar and name in the save store and exchanges them, best scores
 * and world rankings with the ranking service. Awake loads the settings and seeds the identity
 * draws, OnEnable fills in what the store lacks, and Start picks a name before logging in, so that
 * the log-in can carry it. Requests go through Send, which tracks each id until its reply so that
 * OnDestroy can cancel what is left. A best score stays in the store until an upload is confirmed;
 * an answered log-in and the end of a run both send it again.
 */
#include "game/services/net.h"

#include <algorithm>
#include <random>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "game/config/config_list.h"
#include "game/context/game_context.h"
#include "game/save/user_data.h"
#include "ranking/wire.h"

ROLLRUN_COMPONENT(Net);

namespace {

// Prefers the table of the context's config. The fallback is loaded on first need and held for the
// rest of the process. The pointer is borrowed, and callers must check it for null.
RankingNameConfig* NameTable(GameContext& ctx) {
  if (ctx.config() && ctx.config()->RankingNameConfig()) return ctx.config()->RankingNameConfig().get();
  static std::shared_ptr<RankingNameConfig> standard = RankingNameConfig::LoadAsset("Config/RankingNameConfig");
  return standard.get();
}

bool Unset(const std::string& text) { return text.empty() || text == "-1"; }

// The identity's draws come from a generator of their own, seeded from the run's seed: a
// first start's avatar and name are replayed by --seed N but do not shift the shared
// sequence the track and rivals are drawn from.
int IdentityDraw(std::mt19937& generator, int maxExclusive) {
  // Both ends of the distribution are inclusive, so 6 gives 0 to 5. maxExclusive must be at least
  // 1; ChooseName leaves before drawing when its table is empty.
  return std::uniform_int_distribution<int>(0, maxExclusive - 1)(generator);
}

}  // namespace

void Net::SetCommandLineUrl(std::optional<std::string> url) { ranking::SetCommandLineUrl(std::move(url)); }

void Net::Reflect(engine::FieldVisitor& v) {
  v.Field("deviceID", deviceID);
  v.Field("avatarID", avatarID);
  v.Field("nickName", nickName);
}

void Net::Awake() {
  GameContext& ctx = GameContext::Of(*this);
  ctx.ranking.Bind(this);
  settings = ranking::LoadRankingSettings(ranking::CommandLineUrl());
  const uint64_t seed = engine::Random::seed();
  // seed_seq uses 32 bits of each element, so the 64-bit seed goes in as two halves: 0x100000002
  // gives 2 and 1.
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), 0x1de7u};
  identityDraws_.seed(sequence);
  runEnded_ = ctx.events().Subscribe<RunEnded>([this](const RunEnded&) { SendUnsentBest(); });
}

void Net::OnDestroy() {
  GameContext::Of(*this).ranking.Unbind(this);
  // Nothing is called back into a client that has gone.
  for (engine::WebRequestId id : requests_) engine::Web::Cancel(id);
  requests_.clear();
  // Cancelled uploads do not run the handlers that would count this down.
  uploading_ = 0;
}

void Net::OnEnable() { SetUpIdentity(); }

void Net::Start() {
  ChooseName();
  Login();
}

// ---- identity ------------------------------------------------------------------------

void Net::SetUpIdentity() {
  GameData& store = GameContext::Of(*this).store();
  // The device's own identifier: the same one the store's cipher key comes from.
  if (Unset(store.Get(save_keys::deviceID)))
    store.Set(save_keys::deviceID, engine::SystemInfo::deviceUniqueIdentifier());
  // A stored avatar that parses is kept, so enabling the component again draws nothing new.
  if (!ranking::ParseAvatarID(store.Get(save_keys::avatarID)))
    store.Set(save_keys::avatarID, std::to_string(IdentityDraw(identityDraws_, 6)));
  ReloadIdentity();
}

void Net::ReloadIdentity() {
  GameData& store = GameContext::Of(*this).store();
  deviceID = store.Get(save_keys::deviceID);
  avatarID = store.Get(save_keys::avatarID);
  nickName = store.Get(save_keys::nickName);
  // ChooseName tests for "-1" alone, so an empty stored name has to become that.
  if (nickName.empty()) nickName = "-1";
}

void Net::ChooseName() {
  ReloadIdentity();
  if (nickName != "-1") return;
  GameContext& ctx = GameContext::Of(*this);
  RankingNameConfig* names = NameTable(ctx);
  const int count = names ? static_cast<int>(names->_RankingNameInfo.size()) : 0;
  if (count == 0) {
    engine::Debug::LogError("Net: the ranking-name table is empty; the player has no name yet");
    return;
  }
  int pick = IdentityDraw(identityDraws_, count);
  if (UserData* u = ctx.profile()) {
    const std::vector<int>& taken = u->rankingNameID();
    // A name no rival carries while the table has some left; past 200 taken any row will do.
    const bool anyRow = taken.size() >= 200 || static_cast<int>(taken.size()) >= count;
    // With fewer taken entries than rows, at least one row is free as long as the Index values
    // differ, so the search can succeed. Only a name found this way is recorded as taken; an
    // any-row pick is not.
    if (!anyRow) {
      // Bounded: the first free row in table order after `pick` when the draws keep missing.
      auto isTaken = [&](int row) {
        return std::find(taken.begin(), taken.end(), names->_RankingNameInfo[static_cast<size_t>(row)].Index) !=
               taken.end();
      };
      for (int draws = 0; isTaken(pick) && draws < 1000; ++draws) pick = IdentityDraw(identityDraws_, count);
      // With 300 rows and a pick of 298 this tries 299, 0, 1 and so on; count steps cover the
      // whole table.
      for (int step = 0; isTaken(pick) && step < count; ++step) pick = (pick + 1) % count;
      u->TakeRankingName(names->_RankingNameInfo[static_cast<size_t>(pick)].Index);
    }
  }
  nickName = names->_RankingNameInfo[static_cast<size_t>(pick)].Name;
  ctx.store().Set(save_keys::nickName, nickName);
}

// ---- requests ------------------------------------------------------------------------

void Net::NoServer() {
  // Every attempt to send without a server ends up here, so the flag holds the log to one line per
  // client.
  if (noServerLogged_) return;
  noServerLogged_ = true;
  engine::Debug::Log("排行服务未设置: no ranking server is set (--ranking-url, " + std::string(ranking::kUrlVariable) +
                     " or " + std::string(ranking::kSettingsAsset) + "); nothing is sent");
}

// `what` is kept as a bare pointer until the reply, so it must outlive the request; the callers
// pass string literals. A reply runs either answer or failure, not both, and each may be empty.
bool Net::Send(const char* what, std::string body, OnAnswer answer, OnFailure failure) {
  if (!settings.enabled()) {
    NoServer();
    return false;
  }
  // The callback needs the id that Post has yet to return, so both sides share it through this
  // pointer.
  auto id = std::make_shared<engine::WebRequestId>(0);
  *id = engine::Web::Post(ranking::MakeRequest(settings, std::move(body)),
                          [this, id, what, answer = std::move(answer), failure = std::move(failure)](
                              const engine::WebReply& reply) {
                            // Dropped before the handlers run, so inFlight no longer counts this
                            // request when they do.
                            std::erase(requests_, *id);
                            if (reply.ok()) {
                              if (answer) answer(reply.body);
                              return;
                            }
                            engine::Debug::Log("错误..");
                            engine::Debug::LogWarning(
                                std::string("ranking ") + what + ": " +
                                (reply.error == engine::WebError::None ? "status " + std::to_string(reply.status)
                                                                       : std::string(engine::WebErrorName(reply.error))) +
                                (reply.detail.empty() ? "" : " (" + reply.detail + ")"));
                            if (failure) failure();
                          });
  requests_.push_back(*id);
  return true;
}

void Net::Login() {
  ReloadIdentity();
  // When the service cannot be reached, a kept best waits for the end of the next run.
  Send("log-in", ranking::LoginJson(deviceID, avatarID, nickName), [this](const std::string& text) {
    LoginReciver(text);
    SendUnsentBest();
  });
}

void Net::LoginReciver(const std::string& text) {
  auto reply = ranking::ParseLoginReply(text);
  if (!reply) {
    engine::Debug::Log("错误..");
    engine::Debug::LogWarning("ranking log-in: the reply is not a log-in answer; the identity stays as it is");
    return;
  }
  GameContext& ctx = GameContext::Of(*this);
  GameData& store = ctx.store();
  // The reply goes to the store first; ReloadIdentity below then brings the fields in line with
  // it.
  if (reply->avatarID) store.Set(save_keys::avatarID, std::to_string(*reply->avatarID));
  // The service's id for the player is kept apart: "deviceID" stays the device's own.
  if (!reply->deviceID.empty()) store.Set(save_keys::rankServerID, reply->deviceID);
  ReloadIdentity();
  if (UserData* u = ctx.profile()) {
    u->SaveLv();
    u->ChangeLocalRankData(20, 0);
  }
}

void Net::UploadBest(int score) {
  if (score <= 0) return;
  // Returns before the store is touched: with no server set, the score is not kept for later.
  if (!settings.enabled()) return NoServer();
  GameData& store = GameContext::Of(*this).store();
  // Kept until the service confirms it, so a failure or a kill in flight does not lose it.
  store.Set(save_keys::unsentMaxScore, std::max(score, store.Get(save_keys::unsentMaxScore)));
  Upload(score);
}

void Net::SendUnsentBest() {
  const int kept = GameContext::Of(*this).store().Get(save_keys::unsentMaxScore);
  // An upload in flight may be carrying this same score; waiting for it avoids sending it twice.
  if (kept > 0 && uploading_ == 0) Upload(kept);
}

void Net::Upload(int score) {
  ReloadIdentity();
  auto done = [this, score](bool confirmed) {
    --uploading_;
    if (!confirmed) return;
    GameData& store = GameContext::Of(*this).store();
    // A higher score kept in the meantime must survive: confirming 50 with 80 in the store leaves
    // 80, while confirming 80 clears it.
    if (store.Get(save_keys::unsentMaxScore) <= score) store.Set(save_keys::unsentMaxScore, 0);
  };
  // Counted only when the request was really posted; whichever handler runs then takes the count
  // back through `done`.
  if (Send(
          "upload", ranking::UploadScoreJson(deviceID, score),
          [done](const std::string& text) {
            const bool json = ranking::ParseUploadReply(text);
            if (!json) {
              engine::Debug::Log("错误..");
              engine::Debug::LogWarning("ranking upload: the reply is not JSON; the score is sent again later");
            }
            done(json);
          },
          [done] { done(false); }))
    ++uploading_;
}

void Net::WorldRankings(int rowsHeld, WorldReply reply) {
  // Failure reaches the caller as a default WorldRows; `ok` is set below only for a page that
  // parsed.
  auto fail = [reply] {
    if (reply) reply(WorldRows{});
  };
  const bool sent = Send(
      "world ranking", ranking::WorldRankingsJson(std::max(rowsHeld, 0)),
      [reply](const std::string& text) {
        engine::Debug::Log("获取世界排行返回来的数据.." + text.substr(0, 2000));
        auto page = ranking::ParseWorldReply(text);
        WorldRows rows;
        if (!page) {
          engine::Debug::Log("错误..");
          engine::Debug::LogWarning("ranking world ranking: the reply has no \"data\" array");
        } else {
          if (page->skipped > 0)
            engine::Debug::LogWarning("ranking world ranking: " + std::to_string(page->skipped) +
                                      " rows without rankIndex, avatarID, nickName and a whole score were skipped");
          rows.ok = true;
          rows.end = page->end;
          rows.rows = std::move(page->rows);
        }
        if (reply) reply(rows);
      },
      fail);
  // Without a server the caller still hears, in a later frame like any answer.
  if (!sent) StartCoroutine(ReplyWithoutServer(std::move(reply)));
}

// Takes `reply` by value so that the coroutine owns it across the suspension, after WorldRankings
// has returned.
engine::Routine Net::ReplyWithoutServer(WorldReply reply) {
  co_await engine::NextFrame{};
  if (reply) reply(WorldRows{});
}
