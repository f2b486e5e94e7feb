#pragma once
// The moves a local player's presses set off, derived on the client's mirror world the way the
// blocks derive them on the server (interaction prompts, the game's declared actions, emote
// picks), so that prediction applies the same moves at the same input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/presses/action_entries.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/control_input.h"
#include "morva/morva-world/world.h"

namespace morva::client {

/// The emote this client started for its player.
struct PlayingEmote {
    std::string id;
    /// World seconds.
    double started = 0;
    /// A short held emote, which walking does not cancel.
    bool free = false;
    bool operator==(const PlayingEmote&) const = default;
};

/// What the client keeps of its player's press state from one input to the next.
struct ActionState {
    /// When the player last picked an emote (world seconds).
    std::optional<double> last_emote;
    std::optional<PlayingEmote> playing_emote;
    /// Per press key, when it is ready again.
    std::vector<blocks::PressClockItem> press_clock;
};

/// The player's press state as the mirror world holds it: its `PressClock` and the start of its
/// `Emote`; no playing emote of the client's own.
ActionState collect_action_state(const world::World& world, world::ScriptId player);

/// The moves of one input, in source order (the interaction prompt, the game's declared actions
/// newly pressed, the emote picked), updating `state` as the blocks would: the press clock, the
/// emote picked and the emote a jump or a walk cancels. `seq / tick_hz` is the input's time.
std::vector<blocks::DeclaredMove> client_actions(ActionState& state, const world::World& world,
                                                 world::ScriptId player,
                                                 const world::ControlInput& previous,
                                                 const world::ControlInput& input,
                                                 std::uint32_t seq, bool off_ground);

}  // namespace morva::client
