/*
 * Only the component macro; the effect has no behaviour of its own.
 */
#include "game/track/jump_effect.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(JumpEffect);
