/*
 * Matches newly pressed action bits to the player's abilities and records each match in the client
 * world. The list comes from the action state's moves when there is one, else from the replicated
 * world, both read at the same estimated time.
 */
#include "morva/morva-client/input/ability_press.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"
#include "morva/morva-client/input/press_moves.h"
#include "morva/morva-client/session.h"

namespace morva::client {

void note_ability_presses(ClientWorld& cw, std::uint32_t pressed, std::uint32_t tick_hz) {
    if (pressed == 0) return;
    const RenderClock& clock = cw.interp.clock;
    // The frames counted before this one: the input frame has already counted itself.
    const std::uint32_t frames = cw.frames_since_snapshot > 0 ? cw.frames_since_snapshot - 1 : 0;
    // Each frame counts as one tick: newest tick 300 and a frame count of 3 give (2 + 300) / 30,
    // about 10.07 s. The max prevents division by zero.
    const double t = (static_cast<double>(frames) + (clock.valid ? clock.newest_tick : 0)) /
                     std::max<std::uint32_t>(tick_hz, 1);
    auto abilities = ability_moves_for(cw.action_state, cw.world, cw.local_player, t);
    if (!abilities) {
        const auto state = blocks::ability_state_at(cw.world, cw.local_player, t);
        if (!state) return;
        abilities = state->views;
    }
    for (const blocks::AbilityButton& ability : *abilities) {
        if (static_cast<std::uint8_t>(ability.kind) == 255) continue;
        const auto at = std::find(cw.sent_actions.begin(), cw.sent_actions.end(), ability.id);
        const auto i = static_cast<std::size_t>(at - cw.sent_actions.begin());
        // The index test comes before the shift, since shifting a 32-bit value by 32 or more is
        // undefined.
        if (at == cw.sent_actions.end() || i >= 32 || ((pressed >> i) & 1u) == 0) continue;
        // Removing the old entry first also drops its confirmation, so the new press starts
        // unconfirmed.
        std::erase_if(cw.ability_presses,
                      [&](const AbilityPress& press) { return press.id == ability.id; });
        cw.ability_presses.push_back({ability.id, std::nullopt});
    }
}

}  // namespace morva::client
