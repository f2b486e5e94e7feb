/*
 * Runs a player's map event as a loop around the cursor in RunningEvent, which hands out commands
 * and takes back answers. Each tick, check_wait first settles the stored wait and feeds the result
 * to the cursor. run_event_step then passes each command either to perform, which acts at once, or
 * to begin_wait, which may store a new wait and so end the tick. The cursor and event.wait
 * describe the same pause from two sides, so they have to change together.
 */
#include "morva/morva-kit-rpg/events/run/event_step.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/battles/battle_start.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/events/run/event_menus.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using rpg::CommandKind;
using rpg::EventCommand;
using rpg::RunAnswer;
using schema::Value;
using schema::ValueList;

// The longest path a player is given to walk.
constexpr std::size_t most_player_steps = 64;

// Gives the letter a direction has in a `GridWalk` path, one letter per step: Up, Left, Left
// becomes "ull".
char step_letter(rpg::StepDir dir) {
    switch (dir) {
        case rpg::StepDir::Up:
            return 'u';
        case rpg::StepDir::Down:
            return 'd';
        case rpg::StepDir::Left:
            return 'l';
        case rpg::StepDir::Right:
            return 'r';
    }
    // Fallback for a value that no case names, so that every path returns a letter.
    return 'd';
}

// The first field of the entity's `GridWalk` when it is a text.
std::string grid_walk_path(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &RpgContext::grid_walk);
    if (!kind) return {};
    std::optional<schema::ValueList> spare;
    const auto* values = world::component_values_or_copy(world, entity, *kind, spare);
    // An entity without the component reads as an empty path, the same as one with no steps left.
    return values ? std::string(blocks::field_of(*values, &blocks::GridWalkRecord::path))
                  : std::string();
}

// The two ways of walking mirror queue_walk: the player's steps sit in its own `GridWalk` path,
// those of an event copy in the kit's list of walks.
bool still_walking(const world::World& world, ScriptId player, ScriptId walker) {
    if (walker == player) {
        if (!grid_walk_path(world, player).empty()) return true;
        // An empty path is not enough, since the last step may still be under way: the player
        // counts as walking until it is centred on its tile. Without a known tile it counts as
        // arrived, which lets the event go on.
        const auto tile = player_map_tile(world, player);
        return tile && !tile->centred;
    }
    const KitPlayerState* state = kit_state(world);
    // A copy is walking for as long as an order for it is in the list; the order's path is not
    // looked at.
    return state && std::any_of(state->walks.begin(), state->walks.end(),
                                [&](const WalkOrder& w) { return w.walker == walker; });
}

// The world tick is 32 bits and wraps: a stored tick is reached once the tick has moved at
// most half the range past it.
bool tick_reached(std::uint32_t now, std::uint32_t at) {
    // With now 2 and at 4294967295 the difference wraps to 3, so the tick is reached; with now 10
    // and at 15 it is -5 as a signed number, so it is not. A plain now >= at would get the first
    // case wrong.
    return static_cast<std::int32_t>(now - at) >= 0;
}

RunAnswer answer(RunAnswer::Kind kind) { return RunAnswer{kind, 0}; }

// Answers the cursor and clears the wait in one go. If the wait stayed, check_wait would settle it
// a second time on the next tick.
void resume_now(RunningEvent& event, RunAnswer::Kind kind) {
    rpg::resume_waiting_event(event.cursor, answer(kind));
    event.wait = event_wait::None{};
}

// Settles what the event waits for when that is over.
void check_wait(world::World& world, ScriptId player, RunningEvent& event) {
    // These waits are polled each tick. A menu answer, or no wait at all, matches none of the
    // branches and is left as it is.
    if (const auto* until = std::get_if<event_wait::UntilTick>(&event.wait)) {
        if (tick_reached(world.tick, until->tick)) resume_now(event, RunAnswer::Kind::Continue);
    } else if (std::holds_alternative<event_wait::InBattle>(event.wait)) {
        if (in_battle(world, player)) return;
        // Fled covers an outcome that is neither "won" nor "lost", and also a battle that left no
        // outcome for the player.
        RunAnswer::Kind code = RunAnswer::Kind::Fled;
        KitPlayerState& state = kit_state_mut(world);
        if (auto it = state.last_outcomes.find(player); it != state.last_outcomes.end()) {
            if (it->second == "lost") code = RunAnswer::Kind::Lost;
            if (it->second == "won") code = RunAnswer::Kind::Won;
            // The outcome is used up here, so that the wait for a later battle cannot read it
            // again.
            state.last_outcomes.erase(it);
        }
        resume_now(event, code);
    } else if (const auto* walkers = std::get_if<event_wait::Walkers>(&event.wait)) {
        // The event goes on when none of the listed walkers is walking any more; one that is still
        // moving holds it back.
        const bool walking =
            std::any_of(walkers->walkers.begin(), walkers->walkers.end(),
                        [&](ScriptId w) { return still_walking(world, player, w); });
        if (!walking) resume_now(event, RunAnswer::Kind::Continue);
    }
}

void call(world::World& world, std::optional<world::BlockFunctionHandle> RpgContext::*function,
          std::span<const Value> args) {
    (void)world::call_function(world, function, args);
}

// The party changes of the recruit, dismiss and heal commands: none while the player fights.
template <class Change>
void change_party(world::World& world, ScriptId player, Change change) {
    // During a battle the change is dropped, not put off until the battle ends.
    if (in_battle(world, player)) return;
    const auto db = rpg_database(world);
    // The change works on a local party that is stored back whole afterwards, so an entry is
    // written for the player even when the change did nothing.
    rpg::Party party = party_of(world, player, *db);
    change(party, *db);
    kit_state_mut(world).parties[player] = std::move(party);
}

// Writes field 1 of `Transform`, the yaw, and leaves the position in the first field alone.
void face(world::World& world, ScriptId walker, rpg::StepDir dir) {
    const auto kind = world::kind_of(world, &RpgContext::transform);
    if (!kind) return;
    (void)world::apply_world_op(
        world, world::op::SetField{walker, *kind, 1,
                                   Value::number(facing_yaw(static_cast<std::uint8_t>(dir)))});
}

// The position of the event's own copy, if it has one.
std::optional<schema::Vec3> own_copy_position(const world::World& world, const RunningEvent& event,
                                              ScriptId player) {
    const auto copy = event_target(world, event, player, "this");
    return copy ? transform_position(world, *copy) : std::nullopt;
}

// Carries out a command that the page does not wait for. A missing target or a kind without a case
// is passed over, and results of block calls are dropped, so the loop goes on to the next command
// either way.
void perform(world::World& world, ScriptId player, RunningEvent& event, const EventCommand& c) {
    const Value who = Value::entity(player);
    switch (c.kind) {
        case CommandKind::SetFlag:
            rpg::set_rpg_flag(kit_state_mut(world).records[player], event.map, event.event, c.name,
                              c.on);
            break;
        case CommandKind::SetVar: {
            AdventureRecord& record = kit_state_mut(world).records[player];
            const auto it = record.vars.find(c.name);
            const std::int64_t current = it == record.vars.end() ? 0 : it->second;
            // A given value replaces the current number before add is applied. With 7 stored, add
            // 3 alone gives 10, while value 5 with add 3 gives 8. A variable that was never set
            // starts from 0.
            rpg::set_rpg_var(record, c.name, rpg::add_saturated(c.value.value_or(current), c.add));
            break;
        }
        case CommandKind::GiveItem: {
            const Value args[] = {who, Value::string(c.item), Value::integer(c.count)};
            call(world, &RpgContext::inventory_give, args);
            break;
        }
        case CommandKind::TakeItem: {
            // Takes no more than the player holds: asked for 5 with 3 held, n is 3. With none held
            // or a count below 1, the inventory is not called.
            const std::int64_t n = std::min(c.count, inventory_count(world, player, c.item));
            if (n < 1) break;
            const Value args[] = {who, Value::string(c.item), Value::integer(n)};
            call(world, &RpgContext::inventory_take, args);
            break;
        }
        case CommandKind::Gold: {
            // The currency block adds with saturation and clamps the balance to its range.
            const Value args[] = {who, Value::integer(c.add)};
            call(world, &RpgContext::currency_add, args);
            break;
        }
        case CommandKind::Recruit:
            change_party(world, player, [&](rpg::Party& party, const rpg::RpgDatabase& db) {
                (void)rpg::check_recruit(party, c.hero, db, rpg_settings(world).party_max);
            });
            break;
        case CommandKind::Dismiss:
            change_party(world, player, [&](rpg::Party& party, const rpg::RpgDatabase&) {
                // A party of one is left alone, so a dismissal cannot empty the party.
                if (party.size() >= 2) (void)rpg::party_remove(party, c.hero);
            });
            break;
        case CommandKind::Heal:
            change_party(world, player, [](rpg::Party& party, const rpg::RpgDatabase& db) {
                rpg::refresh_party_stats(party, db);
            });
            break;
        case CommandKind::Travel: {
            // Travel needs the player's key, which counts only when is_player reports the player
            // as joined; otherwise the command does nothing.
            const auto [joined, key] = world::is_player(world, player);
            if (joined)
                (void)run_travel(world, key, c.map, c.x, c.y, static_cast<std::uint8_t>(c.facing));
            break;
        }
        case CommandKind::Move:
            // This form of the move just queues the path, and the page goes on while the walker is
            // still walking; the awaited form is in begin_wait.
            if (const auto walker = event_target(world, event, player, c.target))
                queue_walk(world, player, *walker, c.path);
            break;
        case CommandKind::Face:
            if (const auto walker = event_target(world, event, player, c.target))
                face(world, *walker, c.dir);
            break;
        case CommandKind::Effect: {
            // The effect plays at the event's own copy, or at the player when the event has none.
            // With neither position known it is skipped.
            auto at = own_copy_position(world, event, player);
            if (!at) at = transform_position(world, player);
            if (!at) break;
            const Value args[] = {Value::string(c.name), Value::vec3(*at), Value::list({}),
                                  Value::list({}), Value::list({who})};
            call(world, &RpgContext::effects_play, args);
            break;
        }
        case CommandKind::Sound: {
            // Holds one position or none. Unlike an effect, a sound is still requested when the
            // event has no copy, with the list left empty.
            ValueList place;
            if (const auto at = own_copy_position(world, event, player))
                place.push_back(Value::vec3(*at));
            const Value args[] = {Value::string(c.name), Value::list(std::move(place)), who,
                                  Value::list({})};
            call(world, &RpgContext::effects_sound, args);
            break;
        }
        default:
            break;
    }
}

std::uint32_t wait_ticks(const world::World& world, double seconds) {
    // A tick rate of 0 is taken as one tick a second, so the product still grows with the seconds.
    const double rate = world.tick_hz == 0 ? 1.0 : static_cast<double>(world.tick_hz);
    // Rounds up so that a part of a tick counts in full: 0.05 seconds at 30 ticks a second is 1.5,
    // which gives 2.
    const double ticks = std::ceil(rate * seconds);
    // Zero, negative and NaN times become one tick, so even a wait of 0 seconds ends this tick's
    // run.
    if (std::isnan(ticks) || ticks < 1) return 1;
    // Tested before the cast below, because converting a double that the target type cannot hold
    // is undefined behaviour.
    if (ticks >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ticks);
}

// Sets up the wait of an awaited command; true when the event waits, false when it was resumed
// at once and goes on.
bool begin_wait(world::World& world, ScriptId player, RunningEvent& event, const EventCommand& c) {
    // Menu commands return from this first switch and so skip close_event_dialog: a new menu
    // follows the old one with no close message between them.
    switch (c.kind) {
        case CommandKind::Text:
        case CommandKind::Choice:
        case CommandKind::Shop:
        case CommandKind::Inn: {
            auto menu = event_menu(world, c);
            if (menu) {
                // The message gets a copy before the event takes the menu over by move. The event
                // keeps it so that close_event_dialog can tell a menu is open.
                kit_state_mut(world).ui.emplace_back(player, dravo::net::ui::kind::Open{*menu});
                event.dialog = std::move(menu);
            }
            event.wait = event_wait::MenuAnswer{kit_menu_owner};
            return true;
        }
        default:
            break;
    }
    // Reached by commands that show no menu. One left from an earlier command is closed before the
    // battle, walk or pause begins.
    close_event_dialog(world, player, event);
    switch (c.kind) {
        case CommandKind::Battle:
            if (start_battle(world, player, c.troop, BattleOptions{c.on_defeat, c.can_flee})) {
                event.wait = event_wait::InBattle{};
                return true;
            }
            // A battle that cannot start counts as lost: the page ends unless it goes on after
            // a defeat.
            resume_now(event, RunAnswer::Kind::Lost);
            return false;
        case CommandKind::Move: {
            const auto walker = event_target(world, event, player, c.target);
            // Without a walker there is no walk whose end could be awaited, so the page is resumed
            // at once instead of being left waiting.
            if (!walker) {
                resume_now(event, RunAnswer::Kind::Continue);
                return false;
            }
            // An empty path queues nothing, so the wait is over at the next check unless the
            // walker was already on its way.
            queue_walk(world, player, *walker, c.path);
            event.wait = event_wait::Walkers{{*walker}};
            return true;
        }
        case CommandKind::Wait:
            // At tick 100 and 30 ticks a second, 2 seconds store tick 160. The sum may wrap past
            // 32 bits, which tick_reached allows for.
            event.wait = event_wait::UntilTick{world.tick + wait_ticks(world, c.seconds)};
            return true;
        case CommandKind::Script: {
            blocks::RpgCommand command{player, c.name, {}, {}};
            // The arguments are split into two parallel lists, so keys[i] always belongs to
            // values[i].
            for (const auto& [key, value] : c.args) {
                command.keys.push_back(key);
                command.values.push_back(value);
            }
            world::emit_event(world, &RpgContext::command, command);
            // No answer is awaited from whoever handles the command; the page pauses for one tick
            // and then goes on.
            event.wait = event_wait::UntilTick{world.tick + 1};
            return true;
        }
        default:
            // Nothing else waits; go on.
            resume_now(event, RunAnswer::Kind::Continue);
            return false;
    }
}

}  // namespace

bool run_event_step(world::World& world, ScriptId player, RunningEvent& event) {
    // A wait that is over is answered before the cursor is asked, so the page moves on within this
    // tick and not the next.
    check_wait(world, player, event);
    for (;;) {
        rpg::RunStep step = rpg::next_event_step(event.cursor);
        switch (step.kind) {
            // Both end the tick and keep the event alive; the cursor holds the place to go on
            // from.
            case rpg::RunStep::Kind::Waiting:
            case rpg::RunStep::Kind::Yield:
                return true;
            case rpg::RunStep::Kind::Done:
                return false;
            case rpg::RunStep::Kind::Perform:
                perform(world, player, event, *step.command);
                // Set after each performed command, even one that had no effect. The lookup
                // creates a record for a player that has none yet.
                kit_state_mut(world).records[player].changed = true;
                break;
            case rpg::RunStep::Kind::Wait:
                // False means the command was already resumed, so the loop asks for the next one
                // in the same tick.
                if (begin_wait(world, player, event, *step.command)) return true;
                break;
        }
    }
}

void queue_walk(world::World& world, ScriptId owner, ScriptId walker,
                const std::vector<rpg::StepDir>& path) {
    // An order without steps must not be stored: still_walking would take its mere presence for a
    // walk under way.
    if (path.empty()) return;
    if (walker == owner) {
        const auto kind = world::kind_of(world, &RpgContext::grid_walk);
        if (!kind) return;
        // New steps go behind those not yet walked, and then the whole path is cut: with 60 left
        // and 10 added, the last 6 are dropped.
        std::string letters = grid_walk_path(world, owner);
        for (rpg::StepDir dir : path) letters.push_back(step_letter(dir));
        if (letters.size() > most_player_steps) letters.resize(most_player_steps);
        (void)world::apply_world_op(
            world,
            world::op::SetComponent{
                owner, *kind, blocks::record_values(blocks::GridWalkRecord{std::move(letters)})});
        return;
    }
    auto& walks = kit_state_mut(world).walks;
    const auto it = std::find_if(walks.begin(), walks.end(),
                                 [&](const WalkOrder& w) { return w.walker == walker; });
    // Further steps join the order the walker already has, which keeps one order per walker and
    // its first owner. The step limit of the player's path does not apply here.
    if (it != walks.end()) {
        it->path.insert(it->path.end(), path.begin(), path.end());
        return;
    }
    WalkOrder order;
    order.path = path;
    order.walker = walker;
    order.owner = owner;
    walks.push_back(std::move(order));
}

std::optional<ScriptId> event_target(const world::World& world, const RunningEvent& event,
                                     ScriptId player, std::string_view target) {
    // Tested before the copies are searched, so "player" means the player even if an event has
    // that id.
    if (target == "player") return player;
    const std::string_view id = target == "this" ? std::string_view(event.event) : target;
    for (const CopyView& copy : player_event_copies(world, player)) {
        // The map has to match as well, because an event of another map may have the same id. The
        // first match wins.
        if (copy.map == event.map && copy.event == id) return copy.entity;
    }
    return std::nullopt;
}

}  // namespace morva::kit_rpg
