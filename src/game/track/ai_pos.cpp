/*
 * Applies the component macro to AIPos, which adds no fields.
 */
#include "game/track/ai_pos.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(AIPos);
