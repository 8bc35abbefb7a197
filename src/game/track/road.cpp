/*
 * Lays the track from pooled segments and gives them back. OnInitFirst builds the entry lists, and
 * InitInfo readies the pools and lays the start segments, left out in test mode, and then the
 * regular ones. A laying runs in a fixed order through m_compPool: Item or ItemRoad5 selects a
 * pool, Take draws from it, Place positions the segment. During a run desObj trades the oldest
 * segment for a new one from Create, and desAll hands everything back. In a level, roadNum against
 * indexEnd decides whether a regular segment, the end segment or nothing comes next.
 */
#include "game/track/road.h"
#include "game/context/game_context.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "game/foundation/pool.h"
#include "game/foundation/singletons.h"
#include "game/config/config_list.h"
#include "game/config/table_numbers.h"
#include "game/save/user_data.h"
#include "game/save/game_data.h"
#include "game/track/jump_effect.h"
#include "game/track/road_perfad.h"

ROLLRUN_COMPONENT(Road);

namespace {
const char* kRoot = "Prefab/GRUNP/Role1/";

// Numbers run from first: a count of 17 from 1 ends in 1 to 17, a count of 12 from the default in
// 0 to 11.
std::vector<std::string> Names(const std::string& prefix, int count, int first = 0) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(first + i));
  return out;
}
}  // namespace

Road::Road() {
  StartroadNameList = Names("StartRoadPerfad", 6, 1);
  std::vector<std::string>* starts[8] = {&checkpoint0_StartRoad, &checkpoint1_StartRoad, &checkpoint2_StartRoad,
                                         &checkpoint3_StartRoad, &checkpoint4_StartRoad, &checkpoint5_StartRoad,
                                         &checkpoint6_StartRoad, &checkpoint7_StartRoad};
  std::vector<std::string>* roads[8] = {&checkpoint0_Road, &checkpoint1_Road, &checkpoint2_Road, &checkpoint3_Road,
                                        &checkpoint4_Road, &checkpoint5_Road, &checkpoint6_Road, &checkpoint7_Road};
  for (int L = 0; L < 8; ++L) {
    *starts[L] = Names("checkpoint" + std::to_string(L) + "_StartRoad", 12);
    *roads[L] = Names("RoadPerfad" + std::to_string(L) + "_", 12);
  }
  // Two places repeat the previous level's name; they are still loaded from their own
  // level's folder.
  checkpoint3_Road[9] = "RoadPerfad2_9";
  checkpoint4_Road[9] = "RoadPerfad3_9";
}

void Road::Reflect(engine::FieldVisitor& v) {
  v.Field("Test", Test);
  v.Field("roadTemplate", roadTemplate);
  v.Field("Tiao", Tiao);
  v.Field("MaxScoreObj", maxScore.MaxScoreObj);
  v.Field("MaxScoreText", maxScore.MaxScoreText);
  v.Field("endRoad", endRoad);
  v.Field("_userData", _userData);
  v.Field("num", num);
  v.Field("roadNum", roadNum);
  v.Field("indexEnd", indexEnd);
  v.Field("_name2", _name2);
}

const std::vector<std::string>& Road::StartList(int level) const {
  const std::vector<std::string>* starts[8] = {&checkpoint0_StartRoad, &checkpoint1_StartRoad, &checkpoint2_StartRoad,
                                               &checkpoint3_StartRoad, &checkpoint4_StartRoad, &checkpoint5_StartRoad,
                                               &checkpoint6_StartRoad, &checkpoint7_StartRoad};
  // A level outside 0 to 7 gets the nearest list instead of reading past the array.
  return *starts[std::clamp(level, 0, 7)];
}

const std::vector<std::string>& Road::RegularList(int level) const {
  const std::vector<std::string>* roads[8] = {&checkpoint0_Road, &checkpoint1_Road, &checkpoint2_Road,
                                              &checkpoint3_Road, &checkpoint4_Road, &checkpoint5_Road,
                                              &checkpoint6_Road, &checkpoint7_Road};
  return *roads[std::clamp(level, 0, 7)];
}

void Road::OnInitFirst() {
  GameContext::Of(*this).road.Bind(this);
  parked_.reserve(16);
  // Every path and pool name is worked out once, so laying a segment builds no text.
  auto entries = [](const std::string& folder, const std::vector<std::string>& names, const char* prefix) {
    // The pool name stays empty here; Pick fills it from prefix and path once the prefab has
    // loaded.
    std::vector<Entry> out;
    for (auto& n : names) out.push_back({folder + n, n, prefix, {}, nullptr, false});
    return out;
  };
  endless_ = entries(std::string(kRoot) + "Road/", Names("RoadPerfad", 17, 1), "Pool_");
  endlessStart_ = entries(std::string(kRoot) + "StartRoad/", StartroadNameList, "StartPool_");
  for (int L = 0; L < 8; ++L) {
    std::string l = std::to_string(L);
    levelStart_[static_cast<size_t>(L)] =
        entries(std::string(kRoot) + "checkpoint" + l + "_StartRoad/", StartList(L), "StartPool_");
    levelRoad_[static_cast<size_t>(L)] = entries(std::string(kRoot) + "Role_" + l + "/", RegularList(L), "Pool_");
  }
  if (!roadTemplate.empty()) test_ = {{roadTemplate, roadTemplate, {}, "Pool_comps", nullptr, false}};
  if (!endRoad.empty()) end_ = {{endRoad, endRoad, {}, "Pool_endRoad", nullptr, false}};
  // Makes a first selection; it indexes into the lists built above, so it has to come after them.
  Item();
}

void Road::OnInitSecond() {
  // Does the laying that OnEnable put off for want of a profile or tables.
  if (pendingInit_) {
    pendingInit_ = false;
    InitInfo();
  }
}

void Road::OnEnable() {
  // At scene start the profile and the tables may come up after the builder; the first
  // track is then laid once every object has been created.
  if (!GameContext::Of(*this).profile() || !GameContext::Of(*this).config()) {
    pendingInit_ = true;
    return;
  }
  InitInfo();
}

// An empty path ends test mode. The new entry has no prefab and is not prepared, so the next
// InitInfo loads and prepares it; segments already laid stay as they are.
void Road::UseTestTemplate(const std::string& path) {
  roadTemplate = path;
  Test = !path.empty();
  test_.clear();
  if (Test) test_ = {{path, path, {}, "Pool_comps", nullptr, false}};
}

int Road::Level() const {
  UserData* u = _userData ? _userData.get() : GameContext::Of(*this).profile();
  // Without a profile the level is 0.
  return u ? std::clamp(u->nowCheckpointNum(), 0, 7) : 0;
}

bool Road::Endless() const {
  UserData* u = _userData ? _userData.get() : GameContext::Of(*this).profile();
  // No profile counts as endless, so a selection made before one exists draws from the endless
  // lists.
  return !u || u->gameType() == "Endless";
}

bool Road::Select(Entry& e) {
  Pool_Comp* pool = Pick(e);
  if (!pool) return false;
  // Set at every selection because a pool with a fixed name, such as the test one, can serve a
  // different prefab later.
  pool->getList<RoadPerfad>()->setTemplate(e.prefab);
  return true;
}

Pool_Comp* Road::Pick(Entry& e) {
  // Loaded at first use and then kept. A failed load clears m_compPool, so Take returns null
  // instead of drawing from the previous pool, and the next Pick tries the load again.
  if (!e.prefab) {
    e.prefab = engine::Resources::Load(e.path);
    if (!e.prefab) {
      m_compPool = nullptr;
      return nullptr;
    }
    // By path, not by the template's name: two levels' folders hold different segments
    // of the same name (level 3's "RoadPerfad2_9" is not level 2's).
    if (e.poolName.empty()) e.poolName = e.prefix + e.path;
  }
  Pool_Comp* pool = Singletons::Get<Pool_Comp>(e.poolName);
  m_compPool = pool;
  if (!pool) return nullptr;
  if (pool->transform().parent() != m_transform) pool->transform().SetParent(m_transform, true);
  return pool;
}

void Road::PreparePools() {
  // The templates this track draws from, loaded and copied as often as the working-size
  // table asks, before the first is laid: the run then loads and copies nothing.
  auto prepare = [this](std::vector<Entry>& list) {
    for (Entry& e : list) {
      if (e.prepared) continue;
      // Marked before the load, so a template that fails is not tried at each new track; Pick
      // still tries when it is drawn.
      e.prepared = true;
      if (Pool_Comp* pool = Pick(e)) pool->Prepare<RoadPerfad>(e.prefab);
    }
  };
  // Pick changes m_compPool as it goes, so the selection is saved here and put back at the end.
  Pool_Comp* kept = m_compPool;
  if (Test && !test_.empty()) {
    prepare(test_);
  } else if (Endless()) {
    prepare(endlessStart_);
    prepare(endless_);
  } else {
    prepare(levelStart_[static_cast<size_t>(Level())]);
    prepare(levelRoad_[static_cast<size_t>(Level())]);
    prepare(end_);
  }
  m_compPool = kept;
}

void Road::Item() {
  if (Test && !test_.empty()) {
    Select(test_[0]);
    return;
  }
  if (Endless()) {
    int r = engine::Random::Range(1, 18);  // 1 to 17
    // The draw starts at 1 and the list at 0: a draw of 17 takes entry 16, the last.
    Entry& e = endless_[static_cast<size_t>(r - 1)];
    _name2 = e.name;
    Select(e);
    return;
  }
  // roadNum is the number of the segment being laid, so callers set it before calling.
  if (roadNum < indexEnd) {
    auto& list = levelRoad_[static_cast<size_t>(Level())];
    Select(list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]);
  } else if (roadNum == indexEnd) {
    if (end_.empty()) {
      engine::Debug::LogError("Road: no end segment is set");
      m_compPool = nullptr;
      return;
    }
    Select(end_[0]);
  }
  // Past the end segment the previous selection stays.
}

void Road::ItemRoad5() {
  auto& list = Endless() ? endlessStart_ : levelStart_[static_cast<size_t>(Level())];
  Select(list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]);
}

RoadPerfad* Road::Take() { return m_compPool ? m_compPool->takeUnit<RoadPerfad>() : nullptr; }

void Road::Place(RoadPerfad* segment, float z) {
  // z is measured along the track in this object's own space and turned into a world position;
  // segments lie 0.4 below its origin.
  segment->transform().SetPosition(m_transform->TransformPoint({0, -0.4f, z}));
}

void Road::InitInfo() {
  PreparePools();
  // Drops the references only. Giving the segments back is the work of desAll, which leaves this
  // list filled, so it has to run before a track is laid again.
  roadList.clear();
  if (!(Test && !test_.empty())) StartCreateFive();
  StartCreate();
}

void Road::StartCreateFive() {
  road5List.clear();
  // Nine segments, 100 apart, from z 125 to 925. A failed take leaves a gap, and the later ones
  // keep their places.
  for (int i = 0; i < 9; ++i) {
    ItemRoad5();
    RoadPerfad* s = Take();
    if (!s) continue;
    road5List.emplace_back(s);
    Place(s, 125.0f + 100.0f * static_cast<float>(i));
    s->CreateAis();
  }
}

void Road::StartCreate() {
  roadNum = 0;
  int number = 0;
  if (GameContext::Of(*this).tables().CheckpointLength(Level(), number)) {
    // The start segments account for the first 925 units and each further segment for 100: a
    // length of 3925 gives 30, so segment 30 is the end segment.
    indexEnd = (number - 925) / 100;
  } else {
    // Without the level table the track cannot know where a level ends: it goes on.
    engine::Debug::LogError("Road: no length for checkpoint level " + std::to_string(Level()));
    // Far above the number of segments a run lays, so the end segment is not reached.
    indexEnd = 1 << 30;
  }
  bool test = Test && !test_.empty();
  for (int k = 1; k <= segmentsAhead; ++k) {
    roadNum = k;
    Item();
    RoadPerfad* s = Take();
    if (!s) continue;
    roadList.emplace_back(s);
    // The first regular segment lies at 1025, one step past the last start segment; a test track
    // has no start segments and begins at 125.
    Place(s, static_cast<float>((test ? 25 : 925) + 100 * k));
    s->CreateAis();
  }
}

void Road::Create() {
  auto lay = [&] {
    float z = 1025;
    // Searches from the newest backwards for a segment that still exists and continues 100 past
    // it. Its world position is converted back because Place expects track space. The 1025 is used
    // only when none is found.
    for (auto it = roadList.rbegin(); it != roadList.rend(); ++it)
      if (RoadPerfad* last = it->get()) {
        z = m_transform->InverseTransformPoint(last->transform().position()).z + 100;
        break;
      }
    Item();
    RoadPerfad* s = Take();
    if (!s) return;
    roadList.emplace_back(s);
    Place(s, z);
    s->CreateAis();
  };
  if (Endless() || (Test && !test_.empty())) {
    lay();
    return;
  }
  if (roadNum < indexEnd) {
    lay();
    roadNum += 1;
  }
  // Sees the number just raised above: with indexEnd 30 and roadNum 29, one call lays a regular
  // segment and then the end segment and leaves 31, after which calls lay nothing.
  if (roadNum == indexEnd) {
    lay();
    roadNum += 1;
  }
}

void Road::ParkPassed() {
  engine::GameObject* ball = GameContext::Of(*this).run().Ball();
  if (!ball) return;
  // Rivals are handed back 200 units behind the ball and nothing else looks back, so a
  // start segment this far behind is done with until the track is laid again.
  constexpr float kParkBehind = 400;
  float z = ball->transform().position().z;
  for (auto& r : road5List) {
    RoadPerfad* s = r.get();
    // Skipping inactive segments also keeps one from being parked twice.
    if (!s || !s->gameObject().activeInHierarchy() || s->transform().position().z > z - kParkBehind) continue;
    // A segment that is in roadList as well is part of the track still in use and has to stay on.
    if (std::any_of(roadList.begin(), roadList.end(), [s](auto& l) { return l.get() == s; })) continue;
    // Switched off without being restored; parked_ remembers it so that desAll can switch it on
    // again.
    s->gameObject().SetActive(false);
    parked_.emplace_back(s);
  }
}

void Road::desObj() {
  ParkPassed();
  num += 1;
  // The first call after desAll only counts, so one more passed segment stays behind the ball.
  // From the second on, each call gives back the oldest.
  if (roadList.empty() || num < 2) return;
  if (RoadPerfad* oldest = roadList.front().get()) oldest->restore();
  // Erased even when the reference is empty, so a lost segment cannot block the front of the list.
  roadList.erase(roadList.begin());
  Create();
}

void Road::desAll() {
  num = 0;
  for (auto& r : roadList)
    if (RoadPerfad* s = r.get()) {
      s->DelAis();
      s->restore();
    }
  for (auto& j : JumpEffectList)
    if (::JumpEffect* e = j.get()) e->restore();
  // Parked segments are still in road5List and are restored here too. This must come before the
  // switching on below, or they would wake where they lay on the track.
  for (auto& r : road5List)
    if (RoadPerfad* s = r.get()) {
      s->DelAis();
      s->restore();
    }
  // Back in their pools' idle group, parked segments are switched on again for their next
  // laying (the group being off, nothing wakes now).
  for (auto& r : parked_)
    if (RoadPerfad* s = r.get()) s->gameObject().SetActive(true);
  parked_.clear();
}

void Road::JumpEffect() {
  Pool_Comp* pool = Singletons::Get<Pool_Comp>("JumpEffect");
  engine::GameObject* ballObj = GameContext::Of(*this).run().Ball();
  if (!pool || Tiao.empty()) return;
  engine::Prefab* tiao = engine::Resources::Load(Tiao);
  if (!tiao) return;
  // The leading colons are needed because inside Road the plain name means this method, not the
  // class.
  pool->getList<::JumpEffect>()->setTemplate(tiao);
  ::JumpEffect* effect = pool->takeUnit<::JumpEffect>();
  if (!effect) return;
  JumpEffectList.emplace_back(effect);
  // Without a ball the effect is still taken and listed, but it is not positioned.
  if (ballObj) {
    engine::Vector3 b = ballObj->transform().position();
    effect->transform().SetPosition({b.x, 0, b.z});
  }
}

void Road::ShowMaxScore() {
  int best = GameContext::Of(*this).store().Get(save_keys::maxScore);
  // With no best score yet, marker and text are left as they are.
  if (best <= 0) return;
  if (engine::GameObject* marker = maxScore.MaxScoreObj.get()) {
    marker->SetActive(true);
    // The score serves as a distance along the track, and the scene's origin turns it into a world
    // z.
    marker->transform().SetPosition({0, 0, marker->scene().origin().ToWorld(best)});
  }
  if (engine::TextMesh* text = maxScore.MaxScoreText.get()) text->text = std::to_string(best) + "M";
}
