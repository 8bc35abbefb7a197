/*
 * Holds only the component macro; the hooks are empty in the header.
 */
#include "game/track/item_info.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(ItemInfo);
