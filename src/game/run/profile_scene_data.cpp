/*
 * Carries the lists set on a scene component over to the player profile. Reflect exposes them by
 * name, and Apply passes them on in a single FillSceneLists call. Awake tries first, and Start
 * tries again only if Awake found no profile.
 */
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
  // False leaves applied_ unset, which is what makes Start try once more; after Start nothing
  // retries.
  if (!u) return false;
  u->FillSceneLists({.PlayerMaterial = PlayerMaterial,
                     .TailMaterial = TailMaterial,
                     .TailSprite = TailSprite,
                     .MaterialSiWang = MaterialSiWang,
                     .YuanTexture = YuanTexture,
                     .AISpeedLoad = AISpeedLoad,
                     .mTranscendNun = mTranscendNun,
                     .targetDayNumList = targetDayNumList});
  return true;
}
