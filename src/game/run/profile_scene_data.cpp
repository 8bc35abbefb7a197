#include "game/run/profile_scene_data.h"
#include "game/context/game_context.h"

#include "engine/reflect.h"
#include "game/save/user_data.h"

ROLLRUN_COMPONENT(ProfileSceneData);

void ProfileSceneData::Reflect(engine::FieldVisitor& v) {
  v.Field("PlayerMaterial", PlayerMaterial);
  v.Field("TailMaterial", TailMaterial);
  v.Field("TailSprite", TailSprite);
  v.Field("MaterialSiWang", MaterialSiWang);
  v.Field("YuanTexture", YuanTexture);
  v.Field("AISpeedLoad", AISpeedLoad);
  v.Field("mTranscendNun", mTranscendNun);
  v.Field("targetDayNumList", targetDayNumList);
}

bool ProfileSceneData::Apply() {
  UserData* u = GameContext::Of(*this).profile();
  if (!u) return false;
  auto fill = [](auto& to, const auto& from) {
    if (to.empty()) to = from;
  };
  fill(u->PlayerMaterial, PlayerMaterial);
  fill(u->TailSprite, TailSprite);
  fill(u->MaterialSiWang, MaterialSiWang);
  fill(u->YuanTexture, YuanTexture);
  fill(u->AISpeedLoad, AISpeedLoad);
  fill(u->mTranscendNun, mTranscendNun);
  fill(u->targetDayNumList, targetDayNumList);
  if (!u->TailMaterial && TailMaterial) {
    u->TailMaterial = TailMaterial;
    // What the profile does with its trail material when it is created.
    if (!u->TailSprite.empty()) u->TailMaterial->mainTexture = u->TailSprite[0];
  }
  return true;
}
