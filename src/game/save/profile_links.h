// Where the player profile meets parts of the game that may not be built yet: the UI
// controller's diamond counter and text, the reward popup and the
// colour-theme holder. Each link is empty until its owner fills it in; an empty
// link is skipped, and the profile does everything else as usual.
#pragma once
#include <functional>
#include <string>

#include "engine/math.h"

struct ProfileLinks {
  // ---- UI controller (UI.Instance) ----
  static inline std::function<void(int)> uiSetDiamondsNum;                  // UI.DiamondsNum = n
  static inline std::function<void(int)> uiAddDiamondsNum;                  // UI.DiamondsNum += n
  static inline std::function<void(const std::string&)> uiSetDiamondsText;  // UI's diamond label

  // ---- reward popup: ShowNewInfo shown, then ShowNewInfo.add with no completion ----
  static inline std::function<void()> showNewInfo;

  // ---- colour-theme holder (UserData._SkyColor) ----
  // Start-up step 1: floor material 1 takes floorColor1[0], floor material 2 and the high
  // wall take floorColor2[0].
  static inline std::function<void()> skyColourTrack;
  // The holder's current theme number.
  static inline std::function<void(int)> skySetTheme;
  // ChangeColor: the text colour for the finger hints, RunMi, DiamondsText, MaxScoreText,
  // MaxScoreObj, mainMaxScore and ResultMaxScore, and the entry of MaxScoreTexture that
  // maxScoreMaterial takes (1 with theme 7, else 0).
  static inline std::function<void(engine::Color, int maxScoreTexture)> skyApplyTextColour;

  static void Clear() {
    uiSetDiamondsNum = nullptr;
    uiAddDiamondsNum = nullptr;
    uiSetDiamondsText = nullptr;
    showNewInfo = nullptr;
    skyColourTrack = nullptr;
    skySetTheme = nullptr;
    skyApplyTextColour = nullptr;
  }
};
