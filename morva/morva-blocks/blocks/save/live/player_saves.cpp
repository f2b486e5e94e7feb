/*
 * Moves a player's saved data into the world at join and back out at leave. `apply_player_save`
 * puts the time away and the keys into the store, then the components onto the player's entity,
 * and sets aside the components that could not be put back; `snapshot_player_save` reads the keys
 * and components back from those places. A player counts as loaded once the store holds a key map
 * for them, and both a second load and the snapshot test for that. `save_on_player_left` must take
 * its snapshot before it clears the player's entries.
 */
#include "morva/morva-blocks/blocks/save/live/player_saves.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/save/reads/save_context.h"
#include "morva/morva-blocks/blocks/save/save_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// A player without an entry is named by number, so a notice can still be written: id 7 gives
// "player 7".
std::string player_name(const world::World& world, ScriptId player) {
    if (auto entry = world::player_entry(world, player)) return entry->second->name;
    return fmt::format("player {}", player);
}

double away_cap_hours(const world::World& world) {
    const SaveContext* c = save_context(world);
    return (c ? c->settings : save_settings_table().defaults()).away_cap_hours;
}

double time_away(const world::World& world, bool has_save, std::optional<std::uint64_t> stamp,
                 std::uint64_t now) {
    // A stamp equal to or later than `now` counts as no time away; without this test the unsigned
    // subtraction below would wrap to a huge number.
    if (!has_save || !stamp || *stamp >= now) return 0;
    // The cap is in hours and the stamps are in seconds: with a cap of 2, a gap of 10000 s gives
    // min(7200, 10000) = 7200.
    return std::min(away_cap_hours(world) * 3600.0, static_cast<double>(now - *stamp));
}

// The loaded keys stay as stored; what breaks the key rule or the budget is only reported.
void report_loaded_keys(world::World& world, ScriptId player, const KeyMap& map) {
    for (const auto& [key, value] : map.keys()) {
        if (!valid_save_key(key)) {
            add_save_notice(world, fmt::format("warning: save: {}'s save holds the key \"{}\", "
                                               "which breaks the key rule; it is kept as stored",
                                               player_name(world, player), key));
        }
    }
    // A cost equal to the budget passes, so the notice starts at 65537 bytes.
    if (map.cost() > player_key_budget) {
        add_save_notice(world,
                        fmt::format("warning: save: {}'s keys cost {} bytes, past the {}-byte "
                                    "budget; they are kept, and new keys are refused",
                                    player_name(world, player), map.cost(), player_key_budget));
    }
}

// Puts the saved components back on the player; what cannot be put back is kept for the
// next snapshots.
std::vector<SavedComponent> restore_components(world::World& world, ScriptId player,
                                               const std::vector<SavedComponent>& saved) {
    const std::vector<world::KindIndex> kinds = player_component_kinds(world);
    std::vector<SavedComponent> kept;
    // Takes the component as it was saved, not the values built from it, because those have been
    // moved into the world edit by the time its refusal is known.
    const auto keep = [&](const SavedComponent& component, std::string_view why) {
        add_save_notice(world, fmt::format("warning: save: {}'s saved {} was not restored: {}; it "
                                           "stays in the save",
                                           player_name(world, player), component.name, why));
        kept.push_back(component);
    };
    for (const SavedComponent& component : saved) {
        auto made = component_from_saved(world, component);
        if (!made) {
            keep(component, "no component has that name");
            continue;
        }
        // Snapshots read only the listed kinds from the entity, so a component of another kind
        // would drop out of the next save if it were put on the player instead of kept.
        if (std::find(kinds.begin(), kinds.end(), made->first) == kinds.end()) {
            keep(component, "it is not among the saved player components");
            continue;
        }
        auto applied = world::apply_world_op(
            world, world::op::SetComponent{player, made->first, std::move(made->second)});
        if (!applied) keep(component, applied.error().message());
    }
    return kept;
}

}  // namespace

std::vector<world::KindIndex> player_component_kinds(const world::World& world) {
    return save_player_kinds(world);
}

std::optional<SavedComponent> saved_component_of(const world::World& world, ScriptId entity,
                                                 world::KindIndex kind) {
    // The kind is used as an index into the registry below, so one past the end is answered as not
    // held.
    if (kind >= world.registry.kinds.size()) return std::nullopt;
    auto values = world::get_component(world, entity, kind);
    if (!values) return std::nullopt;
    const world::ComponentKind& entry = world.registry.kinds[kind];
    NamedComponent named = named_fields_of({entry.name, entry.fields}, *values);
    return SavedComponent{std::move(named.kind), std::move(named.fields)};
}

std::optional<std::pair<world::KindIndex, ValueList>> component_from_saved(
    const world::World& world, const SavedComponent& saved) {
    auto kind = world::component_by_name(world.registry, saved.name);
    if (!kind) return std::nullopt;
    ValueList values;
    // Walking the registry's fields, not the save's, gives the current order. For a kind with
    // fields a, b, c and a save holding c = 3 and a = 1, the result is 1, the default of b, 3.
    for (const FieldDef& field : world.registry.kinds[*kind].fields) {
        auto found = std::find_if(saved.fields.begin(), saved.fields.end(),
                                  [&](const auto& pair) { return pair.first == field.name; });
        values.push_back(found != saved.fields.end() ? found->second : field.default_value);
    }
    return std::pair{*kind, std::move(values)};
}

std::optional<PlayerSave> snapshot_player_save(const world::World& world, ScriptId player) {
    const SaveStore* store = save_store(world);
    if (!store) return std::nullopt;
    auto map = store->players.find(player);
    if (map == store->players.end()) return std::nullopt;
    PlayerSave save;
    for (const world::KindIndex kind : player_component_kinds(world)) {
        if (auto component = saved_component_of(world, player, kind)) {
            save.components.push_back(std::move(*component));
        }
    }
    if (auto kept = store->kept_components.find(player); kept != store->kept_components.end()) {
        for (const SavedComponent& component : kept->second) {
            // A component the player holds now wins over a kept one of the same name, so a stale
            // value never sits beside the live one in the snapshot.
            const bool live = std::any_of(save.components.begin(), save.components.end(),
                                          [&](const auto& c) { return c.name == component.name; });
            if (!live) save.components.push_back(component);
        }
    }
    save.keys.reserve(map->second.keys().size());
    for (const auto& [key, value] : map->second.keys()) save.keys.emplace_back(key, value);
    return save;
}

bool apply_player_save(world::World& world, ScriptId player, const std::optional<PlayerSave>& save,
                       std::optional<std::uint64_t> stamp, std::uint64_t now) {
    if (!save_block_on(world) || !world::is_player(world, player).first) return false;
    // Tested before the store is touched, so a late save leaves the keys, the time away and the
    // components as they are.
    if (is_save_loaded(world, player)) {
        add_save_notice(world, fmt::format("warning: save: a second save for {} was not applied: "
                                           "the player's save is loaded already",
                                           player_name(world, player)));
        return false;
    }
    {
        SaveStore& store = save_store_mut(world);
        store.away.insert_or_assign(player, time_away(world, save.has_value(), stamp, now));
        // This entry is what marks the player as loaded, so a new player needs the empty map too;
        // without it their key writes would be refused and no final save would be queued.
        store.players.insert_or_assign(player, save ? key_map_of(save->keys) : KeyMap{});
        store.pending.erase(player);
    }
    // The block above has created the store and the player's map, so neither the pointer nor `at`
    // can miss here.
    report_loaded_keys(world, player, save_store(world)->players.at(player));
    std::vector<SavedComponent> kept;
    if (save) kept = restore_components(world, player, save->components);
    // The store is looked up again here, so no reference to it is held across the world edits of
    // the restore.
    SaveStore& store = save_store_mut(world);
    if (kept.empty()) {
        store.kept_components.erase(player);
    } else {
        store.kept_components.insert_or_assign(player, std::move(kept));
    }
    // Emitted last, when the keys, the time away, the components and the kept list are all in
    // place.
    world::emit_event(world, &SaveContext::loaded, SaveLoaded{player});
    return true;
}

bool load_as_new_player(world::World& world, ScriptId player) {
    // Answers before `apply_player_save` would, which keeps its notice about a second save out of
    // the log for this call.
    if (is_save_loaded(world, player)) return false;
    return apply_player_save(world, player, std::nullopt, std::nullopt, 0);
}

void save_on_player_left(world::World& world, ScriptId player) {
    // The snapshot reads the key map and the kept components, so it has to come before the
    // erasures below.
    std::optional<PlayerSave> snapshot = snapshot_player_save(world, player);
    const world::PlayerKey key = world::is_player(world, player).second;
    // Without a store there is nothing to forget, and going on would create one. With a store but
    // no snapshot the player was not loaded, yet a pending mark may still have to go.
    if (!snapshot && !save_store(world)) return;
    SaveStore& store = save_store_mut(world);
    store.players.erase(player);
    store.pending.erase(player);
    store.away.erase(player);
    store.kept_components.erase(player);
    // Forgetting the refusals lets the same id be given a fresh notice on a later visit.
    std::erase_if(store.noticed_refusals,
                  [&](const auto& noticed) { return noticed.first == player; });
    // A player who leaves before their save is loaded queues nothing, so no empty save is handed
    // on in place of the one still being fetched.
    if (snapshot) store.leaving.push_back(LeavingSave{player, key, std::move(*snapshot)});
}

}  // namespace morva::blocks
