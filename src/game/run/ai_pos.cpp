/*
 * Holds only the component macro for AIPos and defines no methods.
 */
#include "game/run/ai_pos.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(AIPos);
