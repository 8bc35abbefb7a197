// Road: the track builder. At a run's start it lays 9 start segments and the first 5
// regular segments (segmentsAhead); each end marker the ball reaches (from the second on) recycles the
// oldest regular segment and lays the next one after the last. Endless mode draws regular
// segments from one common set for ever; a checkpoint level draws from its own set until
// its length is reached, then closes the track with the end segment. Every segment comes
// from a pool named after its template, so a run creates nothing once the pools are warm.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/object.h"

#include "game/context/game_context.h"
#include "engine/prefab.h"
#include "game/foundation/base_behavior.h"
#include "game/save/user_data.h"

class Pool_Comp;
class RoadPerfad;
class JumpEffect;

class Road : public BaseBehavior {
 public:

  bool Test = false;                 // with roadTemplate: lay only that segment (test mode)
  std::string roadTemplate;          // resource path of the test segment
  std::vector<std::string> StartroadNameList;
  std::vector<engine::Ref<RoadPerfad>> road5List;  // start segments of this run
  std::vector<engine::Ref<RoadPerfad>> roadList;   // regular (and end) segments, oldest first
  int num = 0;                       // end markers reached since the last clear
  Pool_Comp* m_compPool = nullptr;   // the pool the last selection chose
  std::string Tiao;                  // resource path of the jump effect
  std::vector<engine::Ref<::JumpEffect>> JumpEffectList;
  MaxScore maxScore;                 // the best-score marker
  std::string endRoad;               // resource path of the end segment
  int roadNum = 0;                   // regular segments laid in this run
  int indexEnd = -1;                 // the count at which the end segment is laid
  engine::Ref<UserData> _userData;   // the profile (falls back to UserData's instance)
  std::vector<std::string> checkpoint0_StartRoad, checkpoint1_StartRoad, checkpoint2_StartRoad,
      checkpoint3_StartRoad, checkpoint4_StartRoad, checkpoint5_StartRoad, checkpoint6_StartRoad,
      checkpoint7_StartRoad;
  std::vector<std::string> checkpoint0_Road, checkpoint1_Road, checkpoint2_Road, checkpoint3_Road,
      checkpoint4_Road, checkpoint5_Road, checkpoint6_Road, checkpoint7_Road;
  std::string _name2;                // the last endless segment drawn
  // Regular segments laid at the start, and so kept ahead of the ball: the game lays 5; the
  // scaling benchmark lays more to see that the frame grows with the track.
  int segmentsAhead = 5;

  Road();

  void InitInfo();
  void desAll();
  void desObj();
  // Turns off the start segments left far behind the ball (they stay in road5List and go
  // back to their pools as before when the track is cleared).
  void ParkPassed();
  void JumpEffect();
  void ShowMaxScore();
  // Selection of the next regular / start segment (sets m_compPool and its template).
  void Item();
  void ItemRoad5();
  void StartCreateFive();
  void StartCreate();
  void Create();

  // Test mode from outside the scene set-up: lays only the segment at `path`, or the
  // game's track again when `path` is empty. Takes effect at the next InitInfo.
  void UseTestTemplate(const std::string& path);

  // The level and the mode as the builder sees them.
  int Level() const;
  bool Endless() const;

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDestroy() override {
    GameContext::Of(*this).road.Unbind(this);
  }

 protected:
  void OnInitFirst() override;
  void OnInitSecond() override;
  void OnUpdate() override {}

 private:
  // A template with everything its selection needs, worked out once.
  struct Entry {
    std::string path;      // resource path
    std::string name;      // the name in its list
    std::string prefix;    // "Pool_" or "StartPool_": the pool is named prefix + resource path
    std::string poolName;  // set when the template is first loaded (or fixed)
    engine::Prefab* prefab = nullptr;
    bool prepared = false;  // its pool made ready for the working-size table
  };
  bool Select(Entry& e);
  // Loads the template and finds its pool under the builder (sets m_compPool).
  Pool_Comp* Pick(Entry& e);
  // Makes the pools of every template the next track may draw ready (once each).
  void PreparePools();
  void Place(RoadPerfad* segment, float z);
  RoadPerfad* Take();
  const std::vector<std::string>& StartList(int level) const;
  const std::vector<std::string>& RegularList(int level) const;
  std::vector<Entry> endless_, endlessStart_, test_, end_;
  std::array<std::vector<Entry>, 8> levelStart_, levelRoad_;
  bool pendingInit_ = false;
  std::vector<engine::Ref<RoadPerfad>> parked_;  // start segments ParkPassed turned off
};
