/*
 * Counts predicted uses of the held item in input time (sequence number over tick rate), merging
 * the last use the client world shows with the last prediction kept in `cw.local_use`.
 */
#include "morva/morva-client/input/held_use.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-client/session.h"

namespace morva::client {

namespace {

// The attack motion: its start also starts the cooldown.
constexpr std::uint8_t attack_act = 2;

}  // namespace

void held_item_use(ClientWorld& cw, const world::ControlInput& input, std::uint32_t tick_hz) {
    // Stored before the early returns, so that a button already down while nothing is held does
    // not count as a fresh press later.
    const std::uint8_t was = std::exchange(cw.prev_primary, input.primary);
    const auto holding = blocks::holding_now(cw.world, cw.local_player);
    if (!holding || input.primary == 0) return;
    const auto weapon = blocks::equipped_weapon(cw.world, cw.local_player);
    // A weapon fires while held down unless it reloads; an item is used once per press.
    if (weapon ? weapon->reloading : was != 0) return;
    if (!cw.acked_seq || *cw.acked_seq == 0) return;
    const std::uint32_t seq =
        cw.input_history.empty() ? *cw.acked_seq - 1 : cw.input_history.back().seq;
    const double now = seq / static_cast<double>(std::max<std::uint32_t>(tick_hz, 1));
    const double cooldown = blocks::held_item_view(cw.world, cw.local_player).value_or(0);
    double start =
        holding->act == attack_act ? holding->at : -std::numeric_limits<double>::infinity();
    std::uint32_t count = holding->n;
    if (cw.local_use.present) {
        start = std::max(start, cw.local_use.at);
        count = std::max(count, cw.local_use.count);
    }
    // At 20 Hz with a 0.5 s cooldown, a use at input 100 (5.0 s) allows the next at input 110; the
    // small margin absorbs floating-point rounding.
    if (holding->at <= now && cooldown <= now - start + 0.000001) {
        cw.local_use = {true, now, count + 1, static_cast<float>(cooldown)};
    }
}

}  // namespace morva::client
