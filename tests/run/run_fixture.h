// A small run in a fresh scene: the profile, the tables (speed steps and level lengths
// given as CSV text) and, on request, the player's ball as a prefab, on a fresh data
// directory. Frames step at 1/60 s. Used by the run's and the track's tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "automation/autopilot/autopilot.h"
#include "game/config/config_list.h"
#include "game/foundation/singletons.h"
#include "game/run/layer.h"
#include "game/run/player_control.h"
#include "game/context/game_context.h"
#include "game/save/game_data.h"
#include "game/save/user_data.h"

namespace run_test {

// Steps 0 to 12 as the game has them; tests that need other numbers pass their own.
inline constexpr const char* kSpeedCsv =
    "Index,PlayerSpeed,JumpSpeed,Acceleration,Distance,TriggerDistance,Distance1,Distance2\n"
    "0,26,0.40,1.10,15,0,10,10\n1,27,0.42,1.21,35,1,20,20\n2,28,0.43,1.27,60,2,30,30\n"
    "3,29,0.45,1.38,90,3,40,40\n4,30,0.47,1.51,125,4,65,50\n5,31,0.48,1.57,165,5,95,60\n"
    "6,32,0.50,1.70,210,6,130,85\n7,33,0.51,1.78,260,7,170,115\n8,34,0.53,1.90,315,8,215,150\n"
    "9,35,0.54,1.97,375,9,265,190\n10,36,0.56,2.12,440,10,320,235\n11,38,0.61,2.50,510,12,380,285\n"
    "12,40,0.63,2.66,590,14,445,340\n";
inline constexpr const char* kCheckpointCsv =
    "Index,Number,AlreadyPassed\n0,1525,false\n1,3025,false\n2,3099,false\n3,3125,false\n4,1525,false\n"
    "5,1525,false\n6,1525,false\n7,1525,false\n";

inline constexpr const char* kBall = R"({
  "name": "Player",
  "components": [{"type": "PlayerControl", "Ball": "Ball", "mCamera": "Camera", "SiWang": "SiWang",
                  "xian_liuguang": "Streaks", "guoguan": "GuoGuan", "TailParent": "TailParent",
                  "suDuXian": ["Lines/L", "Lines/R"], "xianlist": ["Lines/A1", "Lines/A2", "Lines/A3"]},
                 {"type": "Rigidbody"}],
  "children": [
    {"name": "Ball", "scale": [0.8, 0.8, 0.8], "components": [
      {"type": "SphereCollider", "radius": 0.45, "isTrigger": true}, {"type": "PlayerCollision"},
      {"type": "MeshRenderer", "mesh": 1}]},
    {"name": "Camera", "position": [0, 2.4, -6]},
    {"name": "SiWang", "active": false}, {"name": "Streaks", "active": false},
    {"name": "GuoGuan", "active": false}, {"name": "TailParent"},
    {"name": "Lines", "children": [
      {"name": "L", "components": [{"type": "ParticleSystem"}]}, {"name": "R", "components": [{"type": "ParticleSystem"}]},
      {"name": "A1", "components": [{"type": "Animator"}]}, {"name": "A2", "components": [{"type": "Animator"}]},
      {"name": "A3", "components": [{"type": "Animator"}]}]}
  ]
})";

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = (std::filesystem::temp_directory_path() /
            ("rollrun-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::PlayerPrefs::SetDataDirectory(dir_);
    engine::Time::Reset();
    engine::Input::state() = {};
    engine::Debug::ClearRecent();
    engine::Audio::ClearEvents();
    engine::Random::InitState(7);
    Layer::RegisterNames();
    Autopilot::Get().SetEnabled(false);
    scene = std::make_unique<engine::Scene>("Test");
    engine::Scene::SetCurrent(scene.get());
  }
  void TearDown() override {
    scene.reset();  // its context (store, services, events) goes with it
    engine::Scene::SetCurrent(nullptr);
    engine::Time::Reset();
    engine::Input::state() = {};
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::PlayerPrefs::SetDataDirectory(dir_);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      scene->Tick(1.0f / 60);
      // As the platform does: a finished touch leaves, a held one stops moving.
      auto& touches = engine::Input::state().touches;
      std::erase_if(touches, [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Ended; });
      for (auto& t : touches) {
        t.deltaPosition = {};
        t.phase = engine::TouchPhase::Stationary;
      }
      engine::Input::EndFrame();
    }
  }
  // One frame in which one finger has moved `dx` pixels.
  void Drag(float dx) {
    engine::Input::state().touches = {{0, {270, 300}, {dx, 0}, engine::TouchPhase::Moved}};
    Step();
    engine::Input::state().touches.clear();
  }

  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
    return scene->CreateGameObject(name, parent ? &parent->transform() : nullptr);
  }
  UserData* MakeProfile() {
    UserData* u = Make("UserData")->AddComponent<UserData>();
    return u;
  }
  ConfigList* MakeTables(const char* speedCsv = kSpeedCsv, const char* checkpointCsv = kCheckpointCsv) {
    engine::GameObject* o = scene->CreateInactive("ConfigList");
    ConfigList* c = o->AddComponent<ConfigList>();
    c->SetIncreaseSpeedConfig(IncreaseSpeedConfig::FromCsv(speedCsv, "speed.csv"));
    c->SetCheckpointConfig(CheckpointConfig::FromCsv(checkpointCsv, "checkpoint.csv"));
    o->SetActive(true);
    return c;
  }
  // The ball at its start line (root at z -16), running.
  PlayerControl* MakeBall() {
    ball_ = engine::Resources::FromJsonText(kBall, "ball.json");
    engine::GameObject* o = engine::Instantiate(*ball_);
    PlayerControl* p = o->GetComponent<PlayerControl>();
    o->transform().SetPosition({0, 0, -16});
    return p;
  }
  // A prefab from JSON text, kept for the test's life.
  engine::GameObject* Spawn(const std::string& json, engine::Transform* parent = nullptr) {
    prefabs_.push_back(engine::Resources::FromJsonText(json, "test.json"));
    return engine::Instantiate(*prefabs_.back(), parent);
  }

  GameContext& ctx() { return GameContext::Of(*scene); }
  GameData& store() { return ctx().store(); }

  std::unique_ptr<engine::Scene> scene;

 private:
  std::string dir_;
  std::unique_ptr<engine::Prefab> ball_;
  std::vector<std::unique_ptr<engine::Prefab>> prefabs_;
};

}  // namespace run_test
