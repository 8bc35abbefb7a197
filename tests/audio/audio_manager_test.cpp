// The audio manager on the recording stand-in device: what the three players and the pooled
// one-shot players were asked to play, under the settings switches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "game/audio/audio_item.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_manager_pool.h"
#include "game/foundation/singletons.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "support/scene_fixture.h"

namespace {

// Gives each test a fresh scene, its own data directory, a fixed device id, an empty list of audio
// events and a fixed random seed. Tests spawn the manager themselves, then compare the player's
// state with the events recorded since the last clearing.
class AudioManagerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/rollrun-audio-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::string("0123456789abcdef"));
    engine::PlayerPrefs::SetDataDirectory(dir_);
    engine::Audio::SetDevice(nullptr);
    engine::Audio::ClearEvents();
    // A fixed seed makes the track draws the same in every run, so the test that waits for all
    // three tracks cannot fail now and then.
    engine::Random::InitState(7);
  }
  void TearDown() override {
    // The scene is torn down while its data directory still exists.
    SceneTest::TearDown();
    engine::SystemInfo::SetDeviceUniqueIdentifier(std::nullopt);
    // With an error code the removal reports a failure instead of throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The manager object exactly as the game scene places it.
  AudioManager* Spawn() {
    engine::Prefab* prefab = engine::Resources::Load("Scenes/Game/Audio");
    EXPECT_NE(prefab, nullptr);
    if (!prefab) return nullptr;
    engine::GameObject* o = engine::Instantiate(*prefab);
    Step();
    return o ? o->GetComponent<AudioManager>() : nullptr;
  }
  // Copies the matching play events in the order they were recorded; the count grows until the
  // events are cleared.
  static std::vector<engine::AudioEvent> Plays(const std::string& clip) {
    std::vector<engine::AudioEvent> out;
    for (const auto& e : engine::Audio::Events())
      if (e.action == "play" && e.clip == clip) out.push_back(e);
    return out;
  }
  static bool Logged(const std::string& part) {
    auto lines = engine::Debug::Recent();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) { return l.text.find(part) != std::string::npos; });
  }
  std::string dir_;
};

TEST_F(AudioManagerTest, SceneObjectKnowsEveryClipAndHasItsThreePlayers) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GameContext::Of(*scene).audio(), m);
  ASSERT_EQ(m->audioSources.size(), 3u);
  EXPECT_TRUE(m->bgAudioSource && m->audioSourceEffect && m->audioMaxScore);
  // Music and effects need separate players, or an effect would cut the music off.
  EXPECT_NE(m->bgAudioSource.get(), m->audioSourceEffect.get());
  for (const std::string& clip : m->audioArray) EXPECT_TRUE(engine::Audio::ClipExists(clip)) << clip;
  for (const char* name : {"Main", "BG01_1", "BG02_1", "BG07_1", "Btn", "Jump", "Death", "Diamonds", "Increase", "AddPig",
                           "CountDown1", "CountDown2", "Huanhu", "maxScore2", "turnAudio", "endAudio"})
    EXPECT_NE(m->FindClip(name), nullptr) << name;
}

TEST_F(AudioManagerTest, MenuMusicIsNotRestartedButComesBackAfterARunTrack) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->PlayBGAudio("Main");
  Step(30);
  m->PlayBGAudio("Main");
  Step();
  // The second request found "Main" already playing and added no event.
  EXPECT_EQ(Plays("Main").size(), 1u);
  EXPECT_TRUE(m->bgAudioSource->isPlaying());
  EXPECT_TRUE(m->bgAudioSource->loop);

  m->PlayBGAudio("BG02_1");
  m->PlayBGAudio("Main");
  // The events were not cleared, so this is the first start plus the one after the run track.
  EXPECT_EQ(Plays("Main").size(), 2u);
  EXPECT_EQ(m->bgAudioSource->clip, "Main");
  EXPECT_EQ(m->bgName, "Main");
}

TEST_F(AudioManagerTest, RunTracksSetVolumeAndLoopExceptTheFirst) {
  struct Case {
    const char* clip;
    bool forcesLoop;
  };
  // Volume 0.3 and no loop are set beforehand because they differ from what a run track sets, 1.0
  // and loop. A value that survives therefore shows that the track left it alone, as BG01_1 does.
  for (Case c : {Case{"BG02_1", true}, Case{"BG07_1", true}, Case{"BG01_1", false}}) {
    AudioManager* m = Spawn();
    ASSERT_NE(m, nullptr);
    engine::AudioSource* music = m->bgAudioSource.get();
    music->SetVolume(0.3f);
    music->loop = false;
    m->PlayBGAudio(c.clip);
    EXPECT_EQ(music->clip, c.clip);
    EXPECT_EQ(music->loop, c.forcesLoop) << c.clip;
    EXPECT_FLOAT_EQ(music->volume, c.forcesLoop ? 1.0f : 0.3f) << c.clip;
    EXPECT_EQ(m->playBg2, c.forcesLoop) << c.clip;
    // The old manager is destroyed and a frame run before the next one is spawned, so the cases do
    // not share a player.
    engine::Destroy(&m->gameObject());
    Step();
  }
}

TEST_F(AudioManagerTest, DrawnRunTrackIsOneOfThree) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  // The ids start at 1, so index 0 is only a filler.
  const std::string byId[] = {"", "BG01_1", "BG02_1", "BG07_1"};
  bool seen[4] = {};
  for (int i = 0; i < 60; ++i) {
    // Even turns use PlayBg and odd ones RangeBg, 30 draws each, and both must keep the id and the
    // track name in step.
    if (i % 2) m->RangeBg(); else m->PlayBg();
    ASSERT_GE(m->BgSoundID, 1);
    ASSERT_LE(m->BgSoundID, 3);
    EXPECT_EQ(m->bgName, byId[m->BgSoundID]);
    seen[m->BgSoundID] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
}

TEST_F(AudioManagerTest, SwitchesMuteAtOnceAndTheStoredOnesAreReadWhenEnabled) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->PlayBGAudio("Main");
  // The switches are inverted: 1 mutes and 0 lets the sound through.
  m->Voluation("Sound", 1);
  m->Voluation("Music", 1);
  Step();
  EXPECT_FALSE(m->audioSourceEffect->enabled);
  EXPECT_FALSE(m->audioMaxScore->enabled);
  EXPECT_FALSE(m->bgAudioSource->enabled);
  EXPECT_FALSE(m->bgAudioSource->isPlaying());  // switching music off stops it
  // Cleared here so that the empty list below speaks only for the two calls made while muted.
  engine::Audio::ClearEvents();
  m->PlayAudioEffect("Jump");
  m->PlayAudioMaxScore("maxScore2");
  EXPECT_TRUE(engine::Audio::Events().empty());  // nothing queued behind a muted player

  m->Voluation("Sound", 0);
  Step();
  m->PlayAudioEffect("Jump");
  EXPECT_EQ(Plays("Jump").size(), 1u);

  // The stored switches count from the next time the manager is enabled.
  GameContext::Of(*scene).store().SetInt("Music", 1);
  GameContext::Of(*scene).store().SetInt("Sound", 1);
  // Turning the object off and on again is what enables the manager a second time.
  m->gameObject().SetActive(false);
  m->gameObject().SetActive(true);
  EXPECT_EQ(m->Music, 1);
  EXPECT_EQ(m->Sound, 1);
}

TEST_F(AudioManagerTest, EffectsReplaceEachOtherAndUnknownNamesAreSkipped) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->PlayAudioEffect("Diamonds");
  m->PlayAudioEffect("Jump");
  // Both effects share one player, so the later clip takes the place of the earlier one.
  EXPECT_EQ(m->audioSourceEffect->clip, "Jump");
  EXPECT_TRUE(m->audioSourceEffect->isPlaying());

  engine::Audio::ClearEvents();
  m->PlayAudioEffect("NoSuchClip");
  EXPECT_TRUE(engine::Audio::Events().empty());
  // An unknown name leaves the player's clip as it was.
  EXPECT_EQ(m->audioSourceEffect->clip, "Jump");

  m->PlayBGAudio("NoSuchTrack");
  EXPECT_TRUE(Logged("没有该音乐...NoSuchTrack"));
  EXPECT_TRUE(engine::Audio::Events().empty());
  ASSERT_NE(GameContext::Of(*scene).audioPool(), nullptr);
  GameContext::Of(*scene).audioPool()->Create("NoSuchSound");
  EXPECT_TRUE(Logged("没有该音效..."));
  EXPECT_TRUE(engine::Audio::Events().empty());
}

TEST_F(AudioManagerTest, MusicPausesForVideosAndFadesWhileReduced) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  m->PlayBGAudio("BG02_1");
  m->BGAudioPause();
  // A paused player counts as paused but not as playing, so both flags are checked.
  EXPECT_TRUE(m->bgAudioSource->isPaused());
  EXPECT_FALSE(m->bgAudioSource->isPlaying());
  m->BGAudioUnPause();
  EXPECT_TRUE(m->bgAudioSource->isPlaying());

  m->reduce = true;
  Step(10);
  // The fade takes 0.017 off the volume per frame, so ten frames bring 1.0 down to 0.83; the
  // tolerance covers the rounding of repeated subtraction.
  EXPECT_NEAR(m->bgAudioSource->volume, 1.0f - 10 * 0.017f, 1e-4f);
  m->PlayBGAudio("BG07_1");  // a new track ends the fade
  EXPECT_FALSE(m->reduce);
  m->SoptBGAudio();
  EXPECT_FALSE(m->bgAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, TwoPigsInQuickSuccessionBothSoundAndPlayersLive200Frames) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  SoundPool* pool = GameContext::Of(*scene).audioPool();
  ASSERT_NE(pool, nullptr);
  pool->Create("AddPig");
  // The gap of three frames sets the two lifetimes apart, so that the end of each can be seen
  // separately below.
  Step(3);
  pool->Create("AddPig");
  auto plays = Plays("AddPig");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NE(plays[0].source, plays[1].source);  // two players, the first is not cut off

  // The pool is looked up after the first sounds were asked for, and it hangs under the manager's
  // own object.
  Pool_Comp* p = Singletons::Get<Pool_Comp>("AudioPool");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(&p->transform().parent()->gameObject(), &m->gameObject());
  auto* list = p->getList<AudioItem>();
  EXPECT_EQ(list->m_workList.size(), 2u);
  for (auto* unit : list->m_workList) EXPECT_TRUE(static_cast<AudioItem*>(unit)->mAudio->isPlaying());

  // The first player has 3 + 196 = 199 frames behind it and the second 196. One more frame ends
  // the first at 200, and three after that end the second.
  Step(200 - 3 - 1);  // the first player has now lived 199 frames
  EXPECT_EQ(list->m_workList.size(), 2u);
  Step();
  EXPECT_EQ(list->m_workList.size(), 1u);
  Step(3);
  EXPECT_EQ(list->m_workList.size(), 0u);
  // Players that have run out are parked in the idle list, not destroyed.
  EXPECT_EQ(list->m_idleList.size(), 2u);

  // A parked player is used again rather than a new one made.
  pool->Create("AddPig");
  // The count of players made stays at 2, as one of the two idle ones went back to work.
  EXPECT_EQ(list->m_createdNum, 2);
  EXPECT_EQ(list->m_workList.size(), 1u);
}

TEST_F(AudioManagerTest, SoundSwitchSilencesThePigToo) {
  AudioManager* m = Spawn();
  ASSERT_NE(m, nullptr);
  // Pooled players are separate from the manager's effect player, so the switch has to be obeyed
  // on this path as well.
  m->Voluation("Sound", 1);
  engine::Audio::ClearEvents();
  GameContext::Of(*scene).audioPool()->Create("AddPig");
  EXPECT_TRUE(Plays("AddPig").empty());
}

}  // namespace
