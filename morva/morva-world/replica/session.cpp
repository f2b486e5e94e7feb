/*
 * Bounds each acknowledgement by what was sent: with updates 5 to 9 sent and 7 stored, 4, 6 and 10
 * are dropped and 8 replaces 7; `note_update_sent` moves those bounds.
 */
#include "morva/morva-world/replica/session.h"

namespace morva::world {

void acknowledge_tick(ReplicaSessionTicks& ticks, std::uint32_t tick) {
    if (!ticks.last_sent || tick > *ticks.last_sent) return;
    if (!ticks.first || tick < *ticks.first) return;
    if (ticks.acknowledged && tick < *ticks.acknowledged) return;
    ticks.acknowledged = tick;
}

void note_update_sent(ReplicaSessionTicks& ticks, const WorldUpdate& update) {
    if (!ticks.first) ticks.first = update.tick;
    if (update.full) ticks.last_full = update.tick;
    ticks.last_sent = update.tick;
}

}  // namespace morva::world
