#include "automation/autopilot/autopilot.h"
#include "game/context/game_context.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/run/layer.h"
#include "game/run/player_control.h"
#include "game/track/diamonds.h"
#include "game/track/item_info.h"
#include "game/track/item_pool.h"
#include "game/track/road.h"
#include "game/track/road_perfad.h"

namespace {
using engine::Vector3;

constexpr int kLanes = 21;  // x from -2 to 2 in steps of 0.2
constexpr float kLaneW = 0.2f;
constexpr float kXMin = -2.0f;
constexpr int kMaxSlices = 64;  // two frames each
constexpr int kMaxAir = 60;     // slices a jump may last
constexpr int kFresh = 1;                 // phases kFresh .. kFresh+kMaxAir-1: a jump started on a pad
constexpr int kCurrent = kFresh + kMaxAir;  // phases from here: the jump under way now
constexpr int kPhases = kCurrent + kMaxAir;
constexpr float kInf = 1e30f;
constexpr float kRadius = 0.36f;  // the ball's collider
constexpr float kMarginX = 0.1f, kMarginY = 0.1f, kMarginZ = 0.35f;

float LaneX(int j) { return kXMin + kLaneW * static_cast<float>(j); }
int LaneOf(float x) { return std::clamp(static_cast<int>(std::lround((x - kXMin) / kLaneW)), 0, kLanes - 1); }

// The ball's height at the end of each frame from a state until it has landed, as the
// ball's own jump and fall steps work it out.
int SimulateJump(float y, bool grounded, float js2, float down, float js1, float acc, float dt, float* out, int max) {
  int n = 0;
  while (n < max) {
    if (!grounded) {
      js2 -= acc * dt;
      y += 2 * js2;
      if (js2 <= 0) {
        grounded = true;
        js2 = js1;
      }
    } else if (y > 0.1f) {
      down += acc * dt;
      y -= down;
    } else {
      out[n++] = 0;
      break;
    }
    out[n++] = y;
  }
  return n;
}

constexpr int kWide = 24;                // a slice's lanes rounded up to whole vectors
constexpr int kPad = kLanes - 1;         // the farthest a move reaches
constexpr int kRow = kWide + 2 * kPad;   // a row of costs: lane j at j+kPad, kInf beyond the track

// The planning grid, kept between plans so a plan allocates nothing. Lanes from kLanes up
// to kWide are there for whole vectors only: always blocked, worth nothing.
struct Grid {
  // Cost rows of the phases reached, side by side in the order they were reached (a plan
  // reaches a phase or two a slice): row[i][ph] is the place of slice i's phase ph.
  alignas(16) float cost[(kMaxSlices + 1) * kPhases][kRow];
  int16_t row[kMaxSlices + 1][kPhases];
  uint64_t active[kMaxSlices + 1][2];  // phases reached, a bit each
  alignas(16) float blockLo[kMaxSlices + 1][kWide];
  alignas(16) float blockHi[kMaxSlices + 1][kWide];
  alignas(16) float value[kMaxSlices + 1][kWide];  // what a grounded ball gains (negative: costs)
  alignas(16) float near[kMaxSlices + 1][kWide];
  bool pad[kMaxSlices + 1][kLanes];
  bool anyPad[kMaxSlices + 1];  // a pad somewhere in the slice
  float phaseLo[kPhases], phaseHi[kPhases];
  int phaseNext[kPhases];
};
static_assert(kPhases <= 128 && (kMaxSlices + 1) * kPhases <= INT16_MAX);
Grid& TheGrid() {
  static Grid* g = new Grid();
  return *g;
}
}  // namespace

Autopilot& Autopilot::Get() {
  static Autopilot a;
  return a;
}

void Autopilot::SetEnabled(bool on) {
  enabled_ = on;
  sincePlan_ = 1000;
  segmentsRead_ = false;  // the scene may hold segments not read yet
  if (!on) Release();
}

void Autopilot::Forget() {
  segments_.clear();
  segmentsRead_ = false;
  touching_ = false;
}

// What every segment of the scene holds, the pools' sleeping copies too, read before the
// first plan: a plan then meets no segment it has not read, and allocates nothing for one.
void Autopilot::ReadAllSegments() {
  segmentsRead_ = true;
  if (!scene_) return;
  size_t segments = 0, hazards = 0, picks = 0;
  scene_->ForEachObject([&](engine::GameObject& o) {
    if (auto* s = o.GetComponent<RoadPerfad>()) {
      const SegInfo& info = Info(*s);
      ++segments;
      hazards += info.hazards.size();
      picks += info.picks.size();
    }
  });
  // A plan's lists can never hold more than the whole scene (and the pickup pool's list).
  seen_.reserve(segments);
  boxes_.reserve(hazards);
  size_t pickups = 0;
  if (ItemPool* items = GameContext::Of(*scene_).itemPool()) pickups = items->itemInfoList.capacity();
  picks_.reserve(picks + pickups);
}

const Autopilot::SegInfo& Autopilot::Info(RoadPerfad& segment) {
  auto it = segments_.find(segment.GetInstanceID());
  if (it != segments_.end()) return it->second;
  SegInfo info;
  std::vector<engine::Collider*> cols;
  segment.gameObject().GetComponentsInChildren(cols, true);
  engine::Transform* root = &segment.transform();
  for (engine::Collider* c : cols) {
    int layer = c->gameObject().layer;
    if (layer == Layer::Item_Jump) info.picks.push_back({c, Pad});
    else if (layer == Layer::Diamonds) info.picks.push_back({c, Diamond, c->gameObject().GetComponentInParent<Diamonds>()});
    else if (layer == Layer::IncreaseSpeed) info.picks.push_back({c, Boost});
    if (layer != Layer::Item_Obs) continue;
    // The obstacle that moves this piece: the nearest one above it (up to the segment) that
    // says it does.
    HazardRef h{c, nullptr};
    engine::Transform* t = &c->transform();
    for (engine::Transform* a = t; a && !h.mover; a = a == root ? nullptr : a->parent())
      for (auto& comp : a->gameObject().components())
        if (auto* hz = dynamic_cast<Hazard*>(comp.get()); hz && hz->Moves(*t)) {
          h.mover = hz;
          break;
        }
    info.hazards.push_back(h);
  }
  return segments_.emplace(segment.GetInstanceID(), std::move(info)).first->second;
}

void Autopilot::Gather(PlayerControl&, float z0, float v) {
  boxes_.clear();
  picks_.clear();
  seen_.clear();
  Road* road = GameContext::Of(*scene_).road();
  float zLo = z0 - 3, zHi = z0 + horizon + 3;
  const float window = (horizon + 6) / std::max(v, 1.0f);
  auto visit = [&](RoadPerfad* s) {
    if (!s || !s->gameObject().activeInHierarchy()) return;
    int id = s->GetInstanceID();
    if (std::find(seen_.begin(), seen_.end(), id) != seen_.end()) return;
    seen_.push_back(id);
    float sz = s->transform().position().z;
    if (sz + 55 < zLo || sz - 55 > zHi) return;
    const SegInfo& info = Info(*s);
    for (const HazardRef& h : info.hazards) {
      if (!h.col->enabled || !h.col->gameObject().activeInHierarchy()) continue;
      if (h.mover) h.mover->CatchUp();
      HazardBox now = HazardBox::Of(h.col->bounds());
      // Over the whole window: the ball covers it in at most window seconds.
      HazardBox w = h.mover ? h.mover->Reach(h.col->transform(), now, 0, window, z0, v) : now;
      Box b{w.x0, w.x1, w.y0, w.y1, w.z0, w.z1, h.mover, &h.col->transform(), now};
      if (b.z1 < zLo || b.z0 > zHi) continue;
      boxes_.push_back(b);
    }
    for (const PickRef& p : info.picks) {
      if (!p.col->enabled || !p.col->gameObject().activeInHierarchy()) continue;
      if (p.turning) p.turning->CatchUp();
      engine::Bounds b = p.col->bounds();
      if (b.max.z < zLo || b.min.z > zHi) continue;
      float value = p.kind == Diamond ? diamondValue : (p.kind == Boost ? -boostCost : 0);
      picks_.push_back({b.min.x, b.max.x, b.min.z, b.max.z, p.kind, value});
    }
  };
  if (road) {
    for (auto& r : road->roadList) visit(r.get());
    for (auto& r : road->road5List) visit(r.get());
  }
  if (ItemPool* items = GameContext::Of(*scene_).itemPool())
    for (auto& ref : items->itemInfoList) {
      ItemInfo* item = ref.get();
      if (!item || !item->gameObject().activeInHierarchy()) continue;
      auto* col = item->gameObject().GetComponent<engine::Collider>();
      if (!col) continue;
      engine::Bounds b = col->bounds();
      if (b.max.z < zLo || b.min.z > zHi) continue;
      float value = item->gameObject().layer == Layer::Pig ? pigValue : coinValue;
      picks_.push_back({b.min.x, b.max.x, b.min.z, b.max.z, Diamond, value});
    }
}

bool Autopilot::Plan(PlayerControl& p) {
  Grid& g = TheGrid();
  engine::GameObject* ball = p.Ball.get();
  if (!ball) return false;
  const float dt = 1.0f / 60;
  Vector3 bp = ball->transform().position();
  Vector3 bl = ball->transform().localPosition();
  float v = std::max(p.playerSpeed, 0.5f);
  float perSlice = 2 * v * dt;
  int S = std::clamp(static_cast<int>(std::ceil(horizon / perSlice)), 8, kMaxSlices);
  Gather(p, bp.z, v);

  // Heights of each phase over its slice.
  float frames[2 * kMaxAir + 2];
  // Phase first+k covers frames 2k and 2k+1 (from 0) of `frames`; the one after the
  // last frame of the jump is the ground again.
  auto fillPhases = [&](int first, int n) {
    for (int k = 0; k < kMaxAir; ++k) {
      int ph = first + k;
      int f0 = 2 * k, f1 = 2 * k + 1;
      if (f0 >= n) {
        g.phaseLo[ph] = g.phaseHi[ph] = 0;
        g.phaseNext[ph] = 0;
        continue;
      }
      float a = frames[f0], b = f1 < n ? frames[f1] : 0;
      g.phaseLo[ph] = std::min(a, b);
      g.phaseHi[ph] = std::max(a, b);
      g.phaseNext[ph] = (f1 + 1 >= n || k + 1 >= kMaxAir) ? 0 : ph + 1;
    }
  };
  g.phaseLo[0] = g.phaseHi[0] = 0;
  g.phaseNext[0] = 0;
  int nf = SimulateJump(0, false, p.motion().jumpStartStep, 0, p.motion().jumpStartStep, p.motion().stepChange, dt, frames, 2 * kMaxAir);
  fillPhases(kFresh, nf);
  bool airborne = !p.motion().grounded || bl.y != 0;
  int startPhase = 0;
  if (airborne) {
    int nc = SimulateJump(bl.y, p.motion().grounded, p.motion().riseStep, p.motion().fallStep, p.motion().jumpStartStep, p.motion().stepChange, dt, frames,
                          2 * kMaxAir);
    fillPhases(kCurrent, nc);
    startPhase = kCurrent;  // slice 1 is the current jump's first two frames
  }

  // The grid's cells: what blocks them, what they are worth.
  // Rows 0..S lie side by side: one fill each.
  const size_t cells = static_cast<size_t>(S + 1) * kWide;
  std::fill_n(&g.blockLo[0][0], cells, kInf);
  std::fill_n(&g.blockHi[0][0], cells, -kInf);
  for (int i = 0; i <= S; ++i)
    for (int j = kLanes; j < kWide; ++j) g.blockLo[i][j] = -kInf, g.blockHi[i][j] = kInf;
  std::memset(&g.value[0][0], 0, cells * sizeof(float));
  std::memset(&g.pad[0][0], 0, static_cast<size_t>(S + 1) * kLanes * sizeof(bool));
  std::memset(&g.near[0][0], 0, cells * sizeof(float));
  std::memset(g.anyPad, 0, static_cast<size_t>(S + 1) * sizeof(bool));
  auto sliceZ = [&](int i, float& lo, float& hi) {
    lo = bp.z + v * dt * static_cast<float>(2 * i - 1);
    hi = bp.z + v * dt * static_cast<float>(2 * i);
  };
  auto sliceRange = [&](float z0, float z1, int& i0, int& i1) {
    // Slices whose ball positions come within reach of [z0, z1].
    float f0 = (z0 - bp.z) / (v * dt), f1 = (z1 - bp.z) / (v * dt);
    i0 = std::max(1, static_cast<int>(std::floor(f0 / 2)));
    i1 = std::min(S, static_cast<int>(std::ceil(f1 / 2)) + 1);
  };
  for (const Box& b : boxes_) {
    int i0, i1;
    sliceRange(b.z0 - kRadius - kMarginZ, b.z1 + kRadius + kMarginZ, i0, i1);
    for (int i = i0; i <= i1; ++i) {
      float zl, zh;
      sliceZ(i, zl, zh);
      if (b.z0 - kRadius - kMarginZ > zh || b.z1 + kRadius + kMarginZ < zl) continue;
      float x0 = b.x0, x1 = b.x1, y0 = b.y0, y1 = b.y1;
      if (b.mover) {
        // Where it can be by the time the ball gets there (counted a frame late).
        float t = static_cast<float>(2 * i - 1) * dt - 2 * dt;
        HazardBox at = b.mover->Reach(*b.piece, b.now, t, t, bp.z, v);
        x0 = at.x0, x1 = at.x1, y0 = at.y0, y1 = at.y1;
      }
      int j0 = std::max(0, static_cast<int>(std::ceil((x0 - kRadius - kMarginX - kXMin) / kLaneW)));
      int j1 = std::min(kLanes - 1, static_cast<int>(std::floor((x1 + kRadius + kMarginX - kXMin) / kLaneW)));
      for (int j = j0; j <= j1; ++j) {
        g.blockLo[i][j] = std::min(g.blockLo[i][j], y0);
        g.blockHi[i][j] = std::max(g.blockHi[i][j], y1);
      }
    }
  }
  for (const Pick& pk : picks_) {
    int i0, i1;
    float reachZ = pk.kind == Pad ? 0.05f : kRadius;
    sliceRange(pk.z0 - reachZ, pk.z1 + reachZ, i0, i1);
    for (int i = i0; i <= i1; ++i) {
      float zl, zh;
      sliceZ(i, zl, zh);
      if (pk.z0 - reachZ > zh || pk.z1 + reachZ < zl) continue;
      float reachX = pk.kind == Pad ? kRadius - 0.05f : kRadius;
      int j0 = std::max(0, static_cast<int>(std::ceil((pk.x0 - reachX - kXMin) / kLaneW)));
      int j1 = std::min(kLanes - 1, static_cast<int>(std::floor((pk.x1 + reachX - kXMin) / kLaneW)));
      for (int j = j0; j <= j1; ++j) {
        if (pk.kind == Pad) g.pad[i][j] = g.anyPad[i] = true;
        g.value[i][j] += pk.value;
      }
    }
  }
  // Keep away from the edges of what blocks a ball on the ground: 0.6 next to it, 0.2 a lane
  // further (0.8 for both).
  const float nearOne = 0.6f, nearTwo = 0.2f, nearBoth = nearOne + nearTwo;
  static constexpr auto kOnTrack = [] {  // lane j at j+2
    std::array<int32_t, kWide + 4> on{};
    for (int j = 0; j < kLanes; ++j) on[static_cast<size_t>(j + 2)] = 1;
    return on;
  }();
  for (int i = 1; i <= S; ++i) {
    alignas(16) int32_t blocked[kWide + 4] = {};  // lane j at j+2; none beyond the track
    int32_t anyBlocked = 0;
    for (int j = 0; j < kWide; ++j) {
      blocked[j + 2] =
          kOnTrack[static_cast<size_t>(j + 2)] & (g.blockLo[i][j] <= kRadius + kMarginY) & (g.blockHi[i][j] >= -kRadius - kMarginY);
      anyBlocked |= blocked[j + 2];
    }
    if (!anyBlocked) continue;  // near stays 0
    for (int j = 0; j < kLanes; ++j) {
      int32_t one = blocked[j + 1] | blocked[j + 3], two = blocked[j] | blocked[j + 4];
      g.near[i][j] = one ? (two ? nearBoth : nearOne) : (two ? nearTwo : 0.0f);
    }
  }

  // The search. A cell's cost is the cheapest of the moves into it; each reached phase of a
  // slice passes its lanes on to the next slice's phase all at once: for every lane there,
  // the best of the lanes within reach. Only costs are kept: the way back is worked out for
  // the cells of the chosen path alone (Way below).
  int R = std::clamp(static_cast<int>(std::floor(2 * planStepPerFrame / kLaneW + 1e-4f)), 1, kLanes - 1);
  for (int i = 0; i <= S; ++i) g.active[i][0] = g.active[i][1] = 0;
  float swerve[kLanes];
  for (int d = 0; d < kLanes; ++d) swerve[d] = swerveCost * static_cast<float>(d);
  auto isActive = [&](int i, int ph) { return (g.active[i][ph >> 6] >> (ph & 63)) & 1u; };
  int j0 = LaneOf(bl.x);
  int startNext = startPhase;  // the phase slice 1 takes from "now"
  g.active[0][0] = 1;
  int rows = 0;
  g.row[0][0] = static_cast<int16_t>(rows++);
  std::fill_n(g.cost[0], kRow, kInf);
  g.cost[0][j0 + kPad] = 0;
  auto costs = [&](int i, int ph) { return g.cost[g.row[i][ph]]; };
  // What entering lane j of slice i in phase ph adds to the move's cost.
  auto entering = [&](int i, int ph, int j) { return ph == 0 ? g.near[i][j] - g.value[i][j] : 0.0f; };
  int deepest = 0;
  for (int i = 0; i < S; ++i) {
    bool any = false;
    alignas(16) float ground[kWide];
    for (int j2 = 0; j2 < kWide; ++j2) ground[j2] = g.near[i + 1][j2] - g.value[i + 1][j2];
    const float* blockLo = g.blockLo[i + 1];
    const float* blockHi = g.blockHi[i + 1];
    // Moves from a row of lanes (padded: kInf beyond the track) into phase `next` of slice i+1.
    auto relax = [&](const float* from, int next) {
      const float* row = from + kPad;
      alignas(16) float best[kWide];
      for (int j2 = 0; j2 < kWide; ++j2) best[j2] = row[j2];
      // Adding one value to every move keeps the cheapest one the cheapest (rounding keeps
      // order), and kInf plus a little stays kInf: the additions can wait for the minimum.
      for (int d = 1; d <= R; ++d)
        for (int j2 = 0; j2 < kWide; ++j2) best[j2] = std::min(best[j2], std::min(row[j2 - d], row[j2 + d]) + swerve[d]);
      if (next == 0)
        for (int j2 = 0; j2 < kWide; ++j2) best[j2] += ground[j2];
      float lo = g.phaseLo[next] - kRadius - kMarginY, hi = g.phaseHi[next] + kRadius + kMarginY;
      // A lane is entered when some lane reaches it and nothing blocks it there.
      alignas(16) int32_t open[kWide];
      int32_t anyOpen = 0;
      for (int j2 = 0; j2 < kWide; ++j2) {
        open[j2] = -((best[j2] < kInf) & !((blockLo[j2] <= hi) & (blockHi[j2] >= lo)));
        anyOpen |= open[j2];
      }
      if (!anyOpen) return;
      if (!isActive(i + 1, next)) {
        g.active[i + 1][next >> 6] |= uint64_t{1} << (next & 63);
        g.row[i + 1][next] = static_cast<int16_t>(rows++);
        std::fill_n(costs(i + 1, next), kRow, kInf);
      }
      float* to = costs(i + 1, next);
      to += kPad;
      int32_t better = 0;
      for (int j2 = 0; j2 < kWide; ++j2) {
        int32_t b = open[j2] & -(best[j2] < to[j2]);
        to[j2] = b ? best[j2] : to[j2];
        better |= b;
      }
      any |= better != 0;
    };
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = g.active[i][w]; bits; bits &= bits - 1) {
        int ph = w * 64 + std::countr_zero(bits);
        const float* row = costs(i, ph);
        if (i == 0) {
          relax(row, startNext);
        } else if (ph != 0) {
          relax(row, g.phaseNext[ph]);
        } else if (!g.anyPad[i]) {
          relax(row, 0);
        } else {  // on the ground: a pad starts a jump
          float rolls[kRow], jumps[kRow];
          std::fill_n(rolls, kRow, kInf);
          std::fill_n(jumps, kRow, kInf);
          for (int j = 0; j < kLanes; ++j) (g.pad[i][j] ? jumps : rolls)[j + kPad] = row[j + kPad];
          relax(rolls, 0);
          relax(jumps, kFresh);
        }
      }
    if (!any) break;
    deepest = i + 1;
  }

  // The move into cell (i, ph, j), i >= 1: of the cheapest ones the first, phases of slice
  // i-1 in rising order, then lanes from left to right.
  auto way = [&](int i, int ph, int j, int& fromPh, int& fromJ) {
    int s = i - 1;
    float add = entering(i, ph, j);
    float best = kInf;
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = g.active[s][w]; bits; bits &= bits - 1) {
        int sp = w * 64 + std::countr_zero(bits);
        // The phase each lane of (s, sp) moves on to: one for all, but for pads on the ground.
        bool perLane = s != 0 && sp == 0 && g.anyPad[s];
        int next = s == 0 ? startNext : sp != 0 ? g.phaseNext[sp] : 0;
        if (!perLane && next != ph) continue;
        const float* row = costs(s, sp) + kPad;
        for (int jj = std::max(0, j - R); jj <= std::min(kLanes - 1, j + R); ++jj) {
          if (perLane && (g.pad[s][jj] ? kFresh : 0) != ph) continue;
          float c = (row[jj] + swerve[std::abs(jj - j)]) + add;
          if (c < best) {
            best = c;
            fromPh = sp;
            fromJ = jj;
          }
        }
      }
  };

  // The best end, or the path that lasts longest when no path is safe all the way.
  float best = kInf;
  int bestPh = 0, bestJ = j0;
  for (int ph = 0; ph < kPhases; ++ph) {
    if (!isActive(deepest, ph)) continue;
    for (int j = 0; j < kLanes; ++j)
      if (costs(deepest, ph)[j + kPad] < best) {
        best = costs(deepest, ph)[j + kPad];
        bestPh = ph;
        bestJ = j;
      }
  }
  lanePlan_.assign(static_cast<size_t>(std::max(deepest, 1)), LaneX(j0));
  int ph = bestPh, j = bestJ;
  for (int i = deepest; i >= 1; --i) {
    lanePlan_[static_cast<size_t>(i - 1)] = LaneX(j);
    if (i > 1) way(i, ph, j, ph, j);
  }
  planSpeed_ = p.playerSpeed;
  planGrounded_ = !airborne;
  planBallZ_ = bp.z;
  plans_ += 1;
  lastSafe_ = deepest == S;
  return lastSafe_;
}

void Autopilot::Release() {
  if (!touching_) return;
  auto& touches = engine::Input::state().touches;
  for (auto& t : touches)
    if (t.fingerId == 7) t.phase = engine::TouchPhase::Ended;
  touching_ = false;
}

void Autopilot::Touch(float dx, PlayerControl& p) {
  auto& touches = engine::Input::state().touches;
  engine::Touch* mine = nullptr;
  for (auto& t : touches)
    if (t.fingerId == 7) mine = &t;
  if (!mine) {
    // Put the finger down first; it moves from the next frame, as a real drag does.
    touches.push_back({7, {static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 3},
                       {}, engine::TouchPhase::Began});
    touching_ = true;
    return;
  }
  touching_ = true;
  float px = p.motion().dragScale != 0 ? dx / p.motion().dragScale : 0;
  if (std::fabs(px) < 1e-3f) return;
  mine->deltaPosition = {px, 0};
  mine->position.x += px;
  mine->phase = engine::TouchPhase::Moved;
}

void Autopilot::Frame() {
  if (engine::Scene::Current() != scene_) {
    scene_ = engine::Scene::Current();
    Forget();
  }
  PlayerControl* p = scene_ ? GameContext::Of(*scene_).player() : nullptr;
  if (!enabled_ || !p || p->death || engine::Time::timeScale != 1 || !p->Ball) {
    Release();
    sincePlan_ = 1000;
    return;
  }
  engine::GameObject* ball = p->Ball.get();
  Vector3 bl = ball->transform().localPosition();
  bool airborne = !p->motion().grounded || bl.y != 0;
  sincePlan_ += 1;
  bool stale = sincePlan_ > replanEvery || std::fabs(p->playerSpeed - planSpeed_) > 0.08f * std::max(planSpeed_, 1.0f) ||
               airborne != !planGrounded_ || lanePlan_.empty();
  if (stale) {
    if (!segmentsRead_) ReadAllSegments();
    Plan(*p);
    sincePlan_ = 1;
  }
  // Slice s covers the frames 2s-1 and 2s after the plan was made.
  size_t s = static_cast<size_t>((sincePlan_ + 1) / 2);
  target_ = lanePlan_[std::min(s, lanePlan_.size()) - 1];
  float dx = std::clamp(target_ - bl.x, -maxStepPerFrame, maxStepPerFrame);
  Touch(dx, *p);
}

std::string Autopilot::DumpJson() const {
  nlohmann::json j = {{"enabled", enabled_}, {"plans", plans_}, {"safe", lastSafe_}, {"targetX", target_}};
  return j.dump();
}
