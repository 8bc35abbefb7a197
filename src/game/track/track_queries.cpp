/*
 * Carries out requests on the laid track through the builder and the item pool found in the
 * context. Each one does nothing when its target is absent.
 */
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "game/context/game_context.h"
#include "game/track/diamonds.h"
#include "game/track/item_pool.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"

void TrackQueries::RestorePickups() {
  if (ItemPool* items = ctx_.itemPool()) items->RestoreAll();
}

void TrackQueries::Relay() {
  if (Road* road = ctx_.road()) {
    // The old track is cleared first, so InitInfo starts from an empty one.
    road->desAll();
    road->InitInfo();
  }
}

// Hidden obstacles come back when RoadPerfad::OnEnable next runs for their segment.
void TrackQueries::HideObstaclesNear(float z, float range) {
  Road* road = ctx_.road();
  if (!road || road->roadList.empty()) return;
  // The laid segments join the start list once: each revive appended them all again, so
  // the list grew for ever with copies (and the loop below with it).
  for (auto& r : road->roadList)
    if (std::none_of(road->road5List.begin(), road->road5List.end(), [&r](auto& s) { return s.get() == r.get(); }))
      road->road5List.push_back(r);
  // By now this list holds start and laid segments alike, so one pass covers both. With z 100 and
  // range 20, obstacles from 80 to 120 are hidden.
  for (auto& r : road->road5List) {
    RoadPerfad* segment = r.get();
    engine::Transform* group = segment ? segment->Obstacles.get() : nullptr;
    if (!group) continue;
    for (engine::Transform* child : group->children())
      if (std::fabs(child->position().z - z) <= range) child->gameObject().SetActive(false);
  }
}

void TrackQueries::DiamondTaken(engine::GameObject& volume) {
  engine::Transform* parent = volume.transform().parent();
  // The Diamonds component is looked for two levels above the volume; a missing parent ends the
  // search quietly.
  engine::Transform* group = parent ? parent->parent() : nullptr;
  if (auto* d = group ? group->gameObject().GetComponent<Diamonds>() : nullptr)
    if (d->effect_electric_fan) d->effect_electric_fan->SetActive(false);
}
