#pragma once
// The moves a local player's presses set off, derived on the client's mirror world the way the
// blocks derive them on the server (interaction prompts, the game's declared actions, emote
// picks), so that prediction applies the same moves at the same input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/presses/action_entries.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/input/control_input.h"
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

/// The player's item bar as the client predicts it.
struct InventoryRecord {
    blocks::InventoryState bar;
    /// An equip choice this client made and the input it made it at.
    bool pending = false;
    std::uint32_t pending_seq = 0;
};

/// What the client keeps of its player's press state from one input to the next.
struct ActionState {
    /// When the player last picked an emote (world seconds).
    std::optional<double> last_emote;
    std::optional<PlayingEmote> playing_emote;
    /// Per press key, when it is ready again.
    std::vector<blocks::PressClockItem> press_clock;
    /// None without an `Inventory`.
    std::optional<InventoryRecord> inventory;
    /// None without `Abilities`.
    std::optional<blocks::LocalAbilities> abilities;
};

/// The player's press state as the mirror world holds it: its `PressClock`, the start of its
/// `Emote`, its item bar (no pending equip) and its loadout with mana counted up to the world's
/// tick; no playing emote of the client's own.
ActionState collect_action_state(const world::World& world, world::ScriptId player);

/// The abilities the player's loadout copy in `state` offers at `time` (world s), as the action
/// bar shows them; none without `Abilities`.
std::optional<std::vector<blocks::AbilityButton>> ability_moves_for(const ActionState& state,
                                                                   const world::World& world,
                                                                   world::ScriptId player,
                                                                   double time);

/// The moves of one input, in source order (the equipped item's quick use, the abilities and
/// the interaction prompt and the game's declared actions newly pressed, the emote picked),
/// updating `state` as the blocks would: the equipped slot and the next use, charges and mana,
/// the press clock, the emote picked and the emote a jump or a walk cancels. `seq / tick_hz` is
/// the input's time.
std::vector<blocks::DeclaredMove> client_actions(ActionState& state, const world::World& world,
                                                 world::ScriptId player,
                                                 const world::ControlInput& previous,
                                                 const world::ControlInput& input,
                                                 std::uint32_t seq, bool off_ground);

}  // namespace morva::client
