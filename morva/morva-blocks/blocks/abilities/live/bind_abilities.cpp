// The abilities block's behaviour: the loadout, cast and mana calls and the status calls scripts
// make, the `act` system (loadouts for new players, casts from action presses) and the `tick`
// system (mana and charges, then the effects step), one game action per ability, and statuses
// cleared on death.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/ability_actions.h"
#include "morva/morva-blocks/blocks/abilities/live/effects_step.h"
#include "morva/morva-blocks/blocks/abilities/live/loadout.h"
#include "morva/morva-blocks/blocks/abilities/live/pads.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The press ids of the abilities' actions (each ability's id names its action), and the room a
// tick needs: the joined players and the casts the presses ask for (a player and the place of
// its ability among the rows), kept so that a steady tick allocates nothing.
struct AbilitiesScratch {
    // Turns an event into the index of the action pressed, which is also the index into the
    // context's `action_names`.
    ActionPresses ids;
    std::vector<ScriptId> players;
    // Holds indexes rather than ids, so that queuing a press copies no string.
    std::vector<std::pair<ScriptId, std::size_t>> requests;
};

// What an action press carries: the pressing player.
struct ActionPress {
    std::optional<ScriptId> player;
    static const FieldTable<ActionPress>& table() {
        static const auto table =
            field_table<ActionPress>(field("player", &ActionPress::player, FieldType::entity()));
        return table;
    }
};

// A player with its own copy of the state. A change to it reaches the world only through
// `store_abilities`.
struct Loadout {
    ScriptId player = 0;
    AbilityState state;
};

// The player check, then "the player has no Abilities yet".
std::expected<Loadout, std::string> loadout_arg(const world::World& world,
                                                std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto state = abilities_of(world, *player);
    if (!state) return std::unexpected(std::string("the player has no Abilities yet"));
    return Loadout{*player, std::move(*state)};
}

// The health check of the status calls.
std::expected<ScriptId, std::string> health_entity_arg(const world::World& world,
                                                       std::span<const Value> args) {
    const auto id = entity_of(item_at(args, 0));
    if (!id) return std::unexpected(std::string("argument 0: expected an entity with Health"));
    if (!read_health(world, *id))
        return std::unexpected(fmt::format("entity {} has no Health", *id));
    return *id;
}

// A full loadout, an ability already held and an id with no fresh entry all answer false. Only a
// bad player argument or a player without `Abilities` is an error.
BlockCallResult grant(world::World& world, std::span<const Value> args) {
    auto loadout = loadout_arg(world, args);
    if (!loadout) return std::unexpected(loadout.error());
    const std::string id = arg_text(args, 1);
    auto& entries = loadout->state.entries;
    // Tested before the push because `abilities_record` keeps just the first `loadout_limit`
    // entries: a fifth one would be dropped there while the call answered true.
    if (entries.size() >= loadout_limit ||
        std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; })) {
        return Value::boolean(false);
    }
    auto fresh = fresh_ability_entry(world, id);
    if (!fresh) return Value::boolean(false);
    entries.push_back(std::move(*fresh));
    store_abilities(world, loadout->player, loadout->state);
    return Value::boolean(true);
}

// Revoking an ability the player does not hold answers false and is not an error. The state is
// stored either way.
BlockCallResult revoke(world::World& world, std::span<const Value> args) {
    auto loadout = loadout_arg(world, args);
    if (!loadout) return std::unexpected(loadout.error());
    const std::string id = arg_text(args, 1);
    const bool removed =
        std::erase_if(loadout->state.entries, [&](const auto& e) { return e.id == id; }) > 0;
    store_abilities(world, loadout->player, loadout->state);
    return Value::boolean(removed);
}

BlockCallResult set_loadout(world::World& world, std::span<const Value> args) {
    auto loadout = loadout_arg(world, args);
    if (!loadout) return std::unexpected(loadout.error());
    std::vector<std::string> ids;
    // A second argument that is missing or not a list leaves `ids` empty, so the merge is asked
    // for an empty loadout.
    if (const Value* list = item_at(args, 1); list && list->as_list()) {
        for (const Value& item : *list->as_list()) ids.emplace_back(text_of(&item));
    }
    // The merge gets the current entries as well as the new ids, whereas `act` passes it no
    // entries for a player that has none yet.
    loadout->state.entries = merge_loadout(world, loadout->state.entries, ids);
    store_abilities(world, loadout->player, loadout->state);
    return std::nullopt;
}

// Checks the player alone, unlike the calls built on `loadout_arg`. A player with no `Abilities`
// yet is therefore not an error at this point but is left to `cast_ability`.
BlockCallResult cast(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(cast_ability(world, *player, arg_text(args, 1)));
}

// Replaces the whole entry with a fresh one, so the charges are reset along with the ready time.
// An ability that is not in the loadout, or has no fresh entry, changes nothing and gives no
// error.
BlockCallResult reset_cooldown(world::World& world, std::span<const Value> args) {
    auto loadout = loadout_arg(world, args);
    if (!loadout) return std::unexpected(loadout.error());
    const std::string id = arg_text(args, 1);
    auto& entries = loadout->state.entries;
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    const auto fresh = fresh_ability_entry(world, id);
    if (entry != entries.end() && fresh) {
        *entry = *fresh;
        store_abilities(world, loadout->player, loadout->state);
    }
    return std::nullopt;
}

// Adds or, with a negative amount, takes mana, and answers what is held afterwards. With a `mana`
// setting of 100 and 90 held, adding 25 gives 100 and adding -200 gives 0.
BlockCallResult add_mana(world::World& world, std::span<const Value> args) {
    auto loadout = loadout_arg(world, args);
    if (!loadout) return std::unexpected(loadout.error());
    double amount = float_of(item_at(args, 1), 0);
    if (!std::isfinite(amount)) amount = 0;
    // Held to 10000 because `abilities_record` clamps mana to that. With a higher setting the call
    // would otherwise answer more than the record keeps.
    const double top = std::min(abilities_settings_of(world).mana, 10000.0);
    // The upper bound is raised to at least 0, since `std::clamp` is undefined when its bounds are
    // reversed, as a negative setting would make them.
    loadout->state.mana = std::clamp(loadout->state.mana + amount, 0.0, std::max(top, 0.0));
    store_abilities(world, loadout->player, loadout->state);
    return Value::number(loadout->state.mana);
}

BlockCallResult apply(world::World& world, std::span<const Value> args) {
    const auto entity = health_entity_arg(world, args);
    if (!entity) return std::unexpected(entity.error());
    const std::string status = arg_text(args, 1);
    // An unknown status is an error here, unlike an unknown ability in `grant`, which answers
    // false.
    if (!world_status_def(world, status)) {
        return std::unexpected(fmt::format("no status \"{}\"; add a [[status]] row", status));
    }
    double seconds = float_of(item_at(args, 2), 0);
    // NaN becomes 0, the value a missing argument gives too.
    if (std::isnan(seconds)) seconds = 0;
    return Value::boolean(
        apply_status(world, *entity,
                     ApplyRequest{status, seconds, entity_of(item_at(args, 3)), std::nullopt, 1}));
}

BlockCallResult remove(world::World& world, std::span<const Value> args) {
    const auto entity = health_entity_arg(world, args);
    if (!entity) return std::unexpected(entity.error());
    return Value::boolean(remove_status(world, *entity, arg_text(args, 1)));
}

BlockCallResult has(world::World& world, std::span<const Value> args) {
    const auto entity = health_entity_arg(world, args);
    if (!entity) return std::unexpected(entity.error());
    // The answer is a stack count, not a boolean: 0 for none, and at most 99.
    return Value::integer(
        std::min<std::int64_t>(status_stacks(world, *entity, arg_text(args, 1)), 99));
}

BlockCallResult clear(world::World& world, std::span<const Value> args) {
    const auto entity = health_entity_arg(world, args);
    if (!entity) return std::unexpected(entity.error());
    clear_statuses(world, *entity);
    return std::nullopt;
}

// Gives loadouts before it handles presses, so a player that has just joined already has its
// `Abilities` when a press of the same tick is cast.
void act(world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    if (!c) return;
    sync_status_pads(world);
    const AbilitiesSettings& settings = c->settings;
    AbilitiesScratch& scratch = world.store.resource_or_insert<AbilitiesScratch>();
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        // Holding the component is what marks a player as set up. The settings' loadout and mana
        // are given only while it is absent, so a later `setLoadout` or `addMana` is not
        // overwritten on the next tick.
        if (world::component_values(world, player, c->abilities_kind)) continue;
        store_abilities(world, player,
                        AbilityState{merge_loadout(world, {}, settings.loadout), settings.mana});
    }
    // Turns off just the casts from presses. The pads and the loadouts above are handled either
    // way, and scripts can still call `cast`.
    if (!settings.auto_cast) return;
    scratch.ids.refresh<AbilitiesContext>(world, c->action_names);
    // The scratch outlives the tick, so without this the casts of earlier ticks would be asked for
    // again.
    scratch.requests.clear();
    // Presses are gathered first and cast after the loop, so that a cast which adds to
    // `world.events` cannot upset this iteration.
    for (const BlockEvent& event : world.events) {
        const auto pressed = scratch.ids.pressed(event);
        if (!pressed) continue;
        if (const auto who = field_of(event.payload, &ActionPress::player))
            scratch.requests.emplace_back(*who, *pressed);
    }
    for (const auto& [player, at] : scratch.requests) {
        // The payload names an entity that need not be a player, so this is tested before each
        // cast. The result of the cast is dropped because no caller waits for it.
        if (world::is_player(world, player).first)
            (void)cast_ability(world, player, c->action_names[at]);
    }
}

// Pads run before the effects step, so a status that a pad changes is already counted in this
// tick's expiry and movement.
void tick(world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    if (!c) return;
    AbilitiesScratch& scratch = world.store.resource_or_insert<AbilitiesScratch>();
    world::joined_player_ids_into(world, scratch.players);
    regenerate_abilities(world, scratch.players);
    if (has_status_pads(world)) pad_step(world, scratch.players);
    ability_effects_step(world);
}

void add_ability_actions(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    const AbilitiesContext* c = abilities_context(world);
    if (!c) return;
    for (auto& action : ability_action_defs(c->abilities)) {
        // An action already in the list keeps its place when it has the same id as an ability; the
        // ability's own definition is then left out, so ids are not doubled.
        const bool taken = std::any_of(actions.begin(), actions.end(),
                                       [&](const auto& a) { return a.id == action.id; });
        if (!taken) actions.push_back(std::move(action));
    }
}

// Does nothing when the setting is off or when the context has no death event to match. A death
// whose payload has no target is skipped.
void clear_statuses_on_death(world::World& world, std::span<const BlockEvent> events) {
    const AbilitiesContext* c = abilities_context(world);
    if (!c || !c->settings.clear_on_death || !c->died) return;
    for (const BlockEvent& event : events) {
        if (!c->died->matches(event)) continue;
        if (const auto who = field_of(event.payload, &HealthDeath::target))
            clear_statuses(world, *who);
    }
}

}  // namespace

// The context is resolved once for the handlers below, each of which gets it through
// `abilities_context` and can meet null. The strings are the names scripts call and so are part of
// the block's interface; the C++ functions can be renamed freely.
void bind_abilities(BlockBinder& b) {
    b.context<AbilitiesContext>(resolve_abilities_context);
    b.view("grant", grant);
    b.view("revoke", revoke);
    b.view("setLoadout", set_loadout);
    b.view("cast", cast);
    b.view("resetCooldown", reset_cooldown);
    b.view("addMana", add_mana);
    b.view("apply", apply);
    b.view("remove", remove);
    b.view("has", has);
    b.view("clear", clear);
    b.system("act", act);
    b.system("tick", tick);
    b.hook(Hook::add_actions, add_ability_actions);
    b.hook(Hook::events, clear_statuses_on_death);
}

}  // namespace morva::blocks
