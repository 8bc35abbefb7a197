// Physics layers of the track's trigger volumes. Contact handlers compare the layer of
// what they touch with these numbers; the track's prefabs put each kind of volume on its
// layer by name.
#pragma once

struct Layer {
  static constexpr int RoleEnd = 9;
  static constexpr int Item_Jump = 10;
  static constexpr int Item_Obs = 11;
  static constexpr int Diamonds = 12;
  static constexpr int IncreaseSpeed = 13;
  static constexpr int End = 16;
  static constexpr int Gold = 17;
  static constexpr int Pig = 18;
  // Gives the engine the names used in prefabs ("layer": "Item_Obs").
  static void RegisterNames();
};
