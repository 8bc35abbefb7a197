/*
 * Counts updates while countDown is set and calls restore on the 120th.
 */
#include "game/track/speed_item.h"

#include "engine/reflect.h"

ROLLRUN_COMPONENT(SpeedItem);

void SpeedItem::OnUpdate() {
  if (!countDown) return;
  time += 1;
  if (time % 120 == 0) restore();
}
