// Animation clips and animators: the keyframed clip player `Animation` and the state
// machine `Animator` live with the UI toolkit (engine/ui/animation.h), which also moves
// what the clips key on screen. Game logic includes this header and keeps to play by
// name, stop, is-playing, speed and triggers.
#pragma once
#include "engine/ui/animation.h"
