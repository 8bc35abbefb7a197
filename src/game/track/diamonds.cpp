#include "game/track/diamonds.h"

#include <cstring>
#include <vector>

#include "engine/game_object.h"
#include "engine/reflect.h"
#include "game/context/game_context.h"

ROLLRUN_COMPONENT(Diamonds);

void Diamonds::Reflect(engine::FieldVisitor& v) {
  v.Field("Obj", Obj);
  v.Field("effect_electric_fan", effect_electric_fan);
}

void Diamonds::OnEnable() {
  if (effect_electric_fan) effect_electric_fan->SetActive(true);
  if (engine::GameObject* group = Obj.get()) {
    group->SetActive(true);
    for (engine::Transform* child : group->transform().children()) child->gameObject().SetActive(true);
  }
}

namespace {
// 3 degrees a frame about its own y axis, backwards.
const engine::Quaternion kTurn = engine::Quaternion::Euler(0, -3, 0);

// Every group starts from its prefab's pose, no turn, and turns by the same step, so its
// n-th turn is everyone's: the rotations after each number of turns from none, as a frame's
// Update leaves them (the product, then the rotation's normalising), worked out once for
// every group that makes up turns it owes.
class TurnsFromNone {
 public:
  static constexpr int kKept = 1 << 20;  // beyond that (hours of turning) turns are made one by one
  static TurnsFromNone& Get() {
    static TurnsFromNone turns;
    return turns;
  }
  const engine::Quaternion& After(int n) {
    while (after_.size() <= static_cast<size_t>(n)) after_.push_back((after_.back() * kTurn).normalized());
    return after_[static_cast<size_t>(n)];
  }

 private:
  TurnsFromNone() {
    after_.reserve(1 << 16);
    after_.push_back(engine::Quaternion{});
  }
  std::vector<engine::Quaternion> after_;
};

bool SameBits(const engine::Quaternion& a, const engine::Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void Diamonds::Update() {
  engine::GameObject* group = Obj.get();
  if (!group) return;
  if (GameContext::Of(*this).run().MayWait(*this)) {
    ++owedTurns_;
    return;
  }
  CatchUp();
  engine::Transform& t = group->transform();
  t.SetLocalRotation(t.localRotation() * kTurn);
  ++turns_;
}

void Diamonds::CatchUp() {
  if (owedTurns_ == 0) return;
  engine::GameObject* group = Obj.get();
  if (!group) {
    owedTurns_ = 0;
    return;
  }
  engine::Transform& t = group->transform();
  int after = turns_ + owedTurns_;
  engine::Quaternion q = t.localRotation();
  if (after < TurnsFromNone::kKept && SameBits(q, TurnsFromNone::Get().After(turns_))) {
    q = TurnsFromNone::Get().After(after - 1);
  } else {
    // Turned by someone else too: each turn as a frame's Update makes it.
    for (int i = 1; i < owedTurns_; ++i) q = (q * kTurn).normalized();
  }
  t.SetLocalRotation(q * kTurn);
  turns_ = after;
  owedTurns_ = 0;
}
