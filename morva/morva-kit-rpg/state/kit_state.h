#pragma once
// The kit player state: everything the rpg kit remembers about its players while a world runs,
// in one world resource. Per player: the adventure record, the party, the running battle, the
// inn position, the last battle outcome, the running map event and the parallel runs; for the
// whole world: the watched enemies, the walks of event copies, the event book and the two
// outgoing queues (battle screens, UI messages) that the view hooks drain every tick. Readers
// take `kit_state` and treat a missing state as empty; writers take `kit_state_mut`, which
// creates it. A player is named by the script id of its character entity.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-kit-rpg/screen/messages.h"
#include "morva/morva-kit-rpg/screen/records.h"
#include "morva/morva-rpg/adventure/flags.h"
#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-rpg/events/event_run.h"
#include "morva/morva-rpg/party/party.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// The compiled map events of the game (built by the event book's compiler).
struct EventBook;

using world::ScriptId;

/// The number every menu of a map event carries as its owner.
inline constexpr std::int32_t kit_menu_owner = -17;

/// A tile of a map.
struct MapPlace {
    std::string map;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const MapPlace&) const = default;
};

/// One player's adventure record: the flags, variables and own switches of the base (with its
/// `changed` and `loaded` marks), and where the player rests, last stood and what it entered.
struct AdventureRecord : rpg::AdventureState {
    /// Where an inn defeat wakes the party.
    std::optional<MapPlace> inn;
    /// The last tile centre the player stood on.
    std::optional<MapPlace> last_place;
    /// The map the player last arrived on; apart from `last_place`, which waits for a tile
    /// centre, so a player who arrives mid-step arrives once.
    std::optional<std::string> arrived_map;
    /// Event id to page index: the `enter` pages run since the player arrived on its map.
    std::map<std::string, std::uint64_t, std::less<>> entered_pages;
    /// New tiles left before the next random battle; 0 rolls a new count at the next tile.
    std::int32_t encounter_steps_left = 0;
    bool operator==(const AdventureRecord&) const = default;
};

/// Where a player's battle stands.
namespace battle_phase {
/// The player chooses the round's commands.
struct Picking {
    bool operator==(const Picking&) const = default;
};
/// Every command is in; the round is resolved on the driver's next run.
struct Ready {
    bool operator==(const Ready&) const = default;
};
/// The round stopped for a script at this world tick.
struct Waiting {
    std::uint32_t tick = 0;
    bool operator==(const Waiting&) const = default;
};
/// The battle is decided; the results card stays until the player closes it.
struct Over {
    BattleEnd end;
    bool operator==(const Over&) const = default;
};
}  // namespace battle_phase

using BattlePhase = std::variant<battle_phase::Picking, battle_phase::Ready,
                                 battle_phase::Waiting, battle_phase::Over>;

/// One level gained, as the results card lists it.
using rpg::LevelLine;

/// A player's running battle.
struct PlayerBattle {
    rpg::Battle battle;
    /// Empty follows the block's `defeat` setting; "inn" or "continue" override it.
    std::string on_defeat;
    bool can_flee = true;
    /// The beats made since the player was last sent playback.
    std::vector<rpg::BattleEvent> beats;
    BattlePhase phase;
    bool operator==(const PlayerBattle&) const = default;
};

/// What a running map event waits for before its next command.
namespace event_wait {
struct None {
    bool operator==(const None&) const = default;
};
/// The player's answer to the menu of this owner number.
struct MenuAnswer {
    std::int32_t owner = kit_menu_owner;
    bool operator==(const MenuAnswer&) const = default;
};
/// The world tick (32-bit, wrapping) at which the event goes on.
struct UntilTick {
    std::uint32_t tick = 0;
    bool operator==(const UntilTick&) const = default;
};
/// The end of the player's battle.
struct InBattle {
    bool operator==(const InBattle&) const = default;
};
/// The end of these entities' walks.
struct Walkers {
    std::vector<ScriptId> walkers;
    bool operator==(const Walkers&) const = default;
};
}  // namespace event_wait

using EventWait = std::variant<event_wait::None, event_wait::MenuAnswer, event_wait::UntilTick,
                               event_wait::InBattle, event_wait::Walkers>;

/// One running page of a map event.
struct RunningEvent {
    std::string map;
    std::string event;
    /// The command lists being run, the awaited command and the parallel flag.
    rpg::EventRun cursor;
    /// The menu the event shows the player (text box, choice, shop or inn).
    std::optional<dravo::net::ui::MenuDto> dialog;
    EventWait wait;
    /// The running page's index in the event's page list.
    std::uint64_t page = 0;
    bool operator==(const RunningEvent&) const = default;
};

/// A walk a map event ordered for one of its copies.
struct WalkOrder {
    /// The steps still to take, first first.
    std::vector<rpg::StepDir> path;
    /// A step is under way towards `target`.
    bool moving = false;
    std::pair<std::int32_t, std::int32_t> target{0, 0};
    ScriptId walker = 0;
    /// The player whose event ordered the walk.
    ScriptId owner = 0;
    bool operator==(const WalkOrder&) const = default;
};

/// The kit player state (a world resource), members in their fixed order.
struct KitPlayerState {
    /// 1. Enemy ids whose turns stop the round for a script, each once.
    std::vector<std::string> watched_enemies;
    /// 2. Battle screen updates to send, in order.
    std::vector<std::pair<ScriptId, ScreenMessage>> screens;
    /// 3. The walks of event copies, for the whole world.
    std::vector<WalkOrder> walks;
    /// 4. UI messages to send (open menu, close menu, toast), in order.
    std::vector<std::pair<ScriptId, dravo::net::UiMessageDto>> ui;
    /// 5. Parties.
    std::map<ScriptId, rpg::Party> parties;
    /// 6. Running battles.
    std::map<ScriptId, PlayerBattle> battles;
    /// 7. Where an inn defeat puts the player in a game without maps.
    std::map<ScriptId, schema::Vec3> inn_positions;
    /// 8. The outcome of the player's last battle: "won", "fled" or "lost".
    std::map<ScriptId, std::string> last_outcomes;
    /// 9. The compiled map events, once built.
    std::shared_ptr<const EventBook> event_book;
    /// 10. Adventure records.
    std::map<ScriptId, AdventureRecord> records;
    /// 11. The running map event of each player (at most one).
    std::map<ScriptId, RunningEvent> running;
    /// 12. The parallel runs of each player.
    std::map<ScriptId, std::vector<RunningEvent>> parallel;
};

/// The state, or null when no kit code has written it yet.
const KitPlayerState* kit_state(const world::World& world);

/// Write access, creating an empty state when absent; the resource is marked changed.
KitPlayerState& kit_state_mut(world::World& world);

/// Appends the update to the outgoing battle screens.
void queue_battle_screen(world::World& world, ScriptId player, ScreenMessage update);

/// Sets `changed` on every adventure record; nothing (and no state made) without a state.
void mark_all_records_changed(world::World& world);

/// A copy of the player's party; made from the start party and stored on first use.
rpg::Party party_of(world::World& world, ScriptId player, const rpg::RpgDatabase& db);

/// Whether the state holds a battle for the player.
bool in_battle(const world::World& world, ScriptId player);

}  // namespace morva::kit_rpg
