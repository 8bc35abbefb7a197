// Item: a coin or pig marker on a segment. Half a second after its segment is laid it
// rolls its chance and, when lucky, has the pickup pool put a pickup at its place. The
// chances are crossed on purpose of the game's tuning: a coin marker rolls against the
// pig percentage and a pig marker against the gold percentage.
#pragma once
#include "engine/component.h"
#include "engine/routine.h"

enum class ItemType : int { Gold = 0, Pig = 1 };

class Item : public engine::Behaviour {
 public:
  ItemType itemType = ItemType::Gold;
  bool showBool = true;  // the marker spawns only while this is set
  int num = 0;           // drawn at every laying; read by nothing

  void Reflect(engine::FieldVisitor& v) override;
  void OnEnable() override;

 private:
  engine::Routine Spawn();
};
