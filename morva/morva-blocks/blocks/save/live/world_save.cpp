/*
 * Takes the world save out of a live world and puts one back into a freshly built one. A snapshot
 * copies the store's keys, lets `saved_entities` choose and read the entities through lookups, and
 * repacks the result in the stored form. A restore merges the keys, pairs or spawns a live entity
 * for the saved ones, destroys the unmatched, and only then writes components, because a saved
 * value may refer to an entity that comes later in the save. The two directions share
 * `restore_incomplete` in the store: the restore sets it and the snapshot obeys it.
 */
#include "morva/morva-blocks/blocks/save/live/world_save.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <set>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/reads/save_context.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

// Left-out entities a notice names one by one; the rest are counted.
constexpr std::size_t named_left_out = 16;

// Gives one notice for the whole list, however long. With 52 ids it names the first 16 and ends in
// " and 36 more"; with 16 or fewer it names them all and adds no count.
void notice_left_out(world::World& world, const std::vector<ScriptId>& ids) {
    if (ids.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < ids.size() && i < named_left_out; ++i) {
        if (!names.empty()) names += ", ";
        names += world::entity_label(world, ids[i]);
    }
    if (ids.size() > named_left_out) {
        names += fmt::format(" and {} more", ids.size() - named_left_out);
    }
    add_save_notice(world, fmt::format("warning: save: the world save holds at most {} entities; "
                                       "left out: {}",
                                       max_saved_entities, names));
}

SavedComponent saved_of(NamedComponent named) {
    return SavedComponent{std::move(named.kind), std::move(named.fields)};
}

// Live `Saved` entities with a scene name, by name, each list in scene order.
std::map<std::string, std::deque<ScriptId>, std::less<>> named_saved_entities(
    const world::World& world, std::span<const ScriptId> saved_ids) {
    std::map<std::string, std::deque<ScriptId>, std::less<>> named;
    for (const ScriptId id : saved_ids) {
        // A joined player can hold `Saved` too; kept out here, it is never paired with a saved
        // entity that happens to have its name.
        if (world::is_player(world, id).first) continue;
        if (auto name = world::entity_name(world, id)) named[*name].push_back(id);
    }
    return named;
}

struct IdMap {
    // Saved id to live id. A saved entity that was left alone or could not be spawned has no
    // entry, so its components are skipped and references to it are emptied.
    std::map<ScriptId, ScriptId> ids;
    /// Saved entities deliberately not restored (their scene entity is no longer saved).
    std::size_t left_alone = 0;
};

// Decides for each saved entity, in save order, whether it is paired, left alone or spawned. With
// live gates 1 and 2, the first two saved "gate" entries take 1 and 2; a third finds the list
// empty but the name still in the world, so it is reported and left alone, not spawned.
IdMap map_saved_ids(world::World& world, const WorldSave& save, world::KindIndex saved_kind,
                    std::vector<std::string>& messages) {
    // Read once before the loop spawns anything, so only entities that already stood in the world
    // can be paired.
    const std::vector<ScriptId> live = world::query_ids(world, std::span(&saved_kind, 1));
    auto named = named_saved_entities(world, live);
    IdMap map;
    for (const saves::SavedEntity& entity : save.entities) {
        if (entity.scene_id) {
            auto match = named.find(*entity.scene_id);
            if (match != named.end() && !match->second.empty()) {
                map.ids.insert_or_assign(entity.id, match->second.front());
                // Uses the live entity up, so that the next saved entity of this name gets the
                // next one and no two share a target.
                match->second.pop_front();
                continue;
            }
            if (world::entity_by_name(world, *entity.scene_id)) {
                messages.push_back(
                    fmt::format("save: entity {} (\"{}\"): the scene no longer "
                                "saves it; it is left as the scene has it",
                                entity.id, *entity.scene_id));
                ++map.left_alone;
                continue;
            }
        }
        // The new entity starts with `Saved` alone; its other components arrive in
        // `restore_components`, once the id map is whole.
        auto spawned = world::spawn_entity(world, {{saved_kind, {}}});
        if (!spawned) {
            messages.push_back(fmt::format("save: entity {} could not be respawned", entity.id));
            // Neither mapped nor counted as left alone, which is how the caller sees that the
            // restore fell short.
            continue;
        }
        map.ids.insert_or_assign(entity.id, *spawned);
    }
    return map;
}

void destroy_unsaved(world::World& world, world::KindIndex saved_kind, const IdMap& map) {
    std::set<ScriptId> targets;
    // The live ids are what count here, not the saved ones: pieces just spawned carry `Saved` as
    // well and would be destroyed if they were missing from this set.
    for (const auto& [from, to] : map.ids) targets.insert(to);
    for (const ScriptId id : world::query_ids(world, std::span(&saved_kind, 1))) {
        if (targets.contains(id) || world::is_player(world, id).first) continue;
        (void)world::apply_world_op(world, world::op::Destroy{id});
    }
}

// Sets the saved components over what the live entity already has; a component the save lacks is
// not removed. A component that can't be made or applied adds a message and the rest still go on.
void restore_components(world::World& world, const WorldSave& save, const IdMap& map,
                        std::vector<std::string>& messages) {
    for (const saves::SavedEntity& entity : save.entities) {
        auto target = map.ids.find(entity.id);
        if (target == map.ids.end()) continue;
        for (const SavedComponent& component : entity.components) {
            auto made = component_from_saved(world, component);
            if (!made) {
                messages.push_back(
                    fmt::format("save: entity {}: no component {}", entity.id, component.name));
                continue;
            }
            // Saved references hold ids of the old world, which may belong to other entities in
            // this one, so they are renamed before the value is set.
            for (Value& value : made->second) value = remap_saved_entities(value, map.ids);
            auto applied = world::apply_world_op(
                world,
                world::op::SetComponent{target->second, made->first, std::move(made->second)});
            if (!applied) {
                messages.push_back(fmt::format("save: entity {}: {}: {}", entity.id, component.name,
                                               applied.error().message()));
            }
        }
    }
}

}  // namespace

std::optional<WorldSave> snapshot_world_save(world::World& world) {
    if (!save_block_on(world)) return std::nullopt;
    // Checked before anything is collected; the notice is added again at each refused snapshot.
    if (const SaveStore* store = save_store(world); store && store->restore_incomplete) {
        add_save_notice(world,
                        "error: the world save was not written: the world save was not "
                        "restored whole at start, so the stored one is kept");
        return std::nullopt;
    }
    auto saved_kind = world::kind_of(world, &SaveContext::saved);
    if (!saved_kind) return std::nullopt;
    WorldSave save;
    if (const SaveStore* store = save_store(world)) {
        save.keys.reserve(store->world_keys.keys().size());
        for (const auto& [key, value] : store->world_keys.keys())
            save.keys.emplace_back(key, value);
    }
    // Kept in registry order without gaps: the component lookup below casts a position in this
    // list straight back to a `KindIndex`.
    std::vector<SavedKind> kinds;
    kinds.reserve(world.registry.kinds.size());
    for (const world::ComponentKind& kind : world.registry.kinds) {
        kinds.push_back({kind.name, kind.fields});
    }
    const SaveLookups lookups{[&](ScriptId id) { return world::is_player(world, id).first; },
                              [&](ScriptId id) { return world::entity_name(world, id); },
                              [&](ScriptId id, std::size_t kind) {
                                  return world::get_component(world, id,
                                                              static_cast<world::KindIndex>(kind));
                              }};
    const std::vector<ScriptId> ids = world::query_ids(world, std::span(&*saved_kind, 1));
    SavedEntities entities = saved_entities(ids, kinds, lookups);
    notice_left_out(world, entities.left_out);
    save.entities.reserve(entities.entities.size());
    for (SavedEntity& entity : entities.entities) {
        saves::SavedEntity out;
        out.id = entity.id;
        out.scene_id = std::move(entity.name);
        out.components.reserve(entity.components.size());
        for (NamedComponent& component : entity.components) {
            out.components.push_back(saved_of(std::move(component)));
        }
        save.entities.push_back(std::move(out));
    }
    return save;
}

std::vector<std::string> restore_world_save(world::World& world, const WorldSave& save) {
    auto saved_kind = world::kind_of(world, &SaveContext::saved);
    if (!saved_kind || !save_block_on(world))
        return {"save: this world doesn't load the save block"};
    std::vector<std::string> messages;
    // The scripts ran while the world was built, before the save could be read: the keys they
    // wrote then that the save does not hold are kept, and the save's own keys stand, so that a
    // default written before the saved value could be read never replaces it.
    saves::SavedKeys keys = save.keys;
    for (const auto& [key, value] : save_store_mut(world).world_keys.keys()) {
        // With `best` = 0 and `opened` = 1 in the store and `best` = 7 in the save, `best` ends as
        // 7 and `opened` stays 1.
        const bool saved =
            std::ranges::any_of(save.keys, [&](const auto& entry) { return entry.first == key; });
        if (!saved) keys.emplace_back(key, value);
    }
    // Replaced only after the loop, which still reads the old map.
    save_store_mut(world).world_keys = key_map_of(keys);
    // Every body the restore makes or moves is refreshed once at the end, not at each edit.
    world::set_physics_batching(world, true);
    // From here to the end of batching there must be no early return, or batching would stay on.
    const IdMap map = map_saved_ids(world, save, *saved_kind, messages);
    // Entities left alone count as dealt with: 3 mapped and 1 left alone out of 4 is complete, 1
    // mapped out of 3 is not. Saved entities that share an id fill one map entry, so they also
    // make the count fall short.
    if (map.ids.size() + map.left_alone < save.entities.size()) {
        save_store_mut(world).restore_incomplete = true;
        messages.push_back(
            fmt::format("save: the restore is incomplete ({} of {} entities); this "
                        "server won't overwrite the world save",
                        map.ids.size(), save.entities.size()));
    }
    // Needs the finished map, and runs for an incomplete restore too.
    destroy_unsaved(world, *saved_kind, map);
    restore_components(world, save, map, messages);
    world::set_physics_batching(world, false);
    return messages;
}

// Works on a copy and recurses through lists; only entity values change. With the map {57: 300}, a
// reference to 57 becomes 300, one to 58 is emptied, and the plain number 57 stays.
Value remap_saved_entities(const Value& value, const std::map<ScriptId, ScriptId>& ids) {
    if (const schema::EntityRef* entity = value.as_entity()) {
        if (!entity->id) return value;
        auto found = ids.find(*entity->id);
        return Value::entity(found == ids.end() ? std::nullopt
                                                : std::optional<ScriptId>(found->second));
    }
    if (const ValueList* items = value.as_list()) {
        ValueList remapped;
        remapped.reserve(items->size());
        for (const Value& item : *items) remapped.push_back(remap_saved_entities(item, ids));
        return Value::list(std::move(remapped));
    }
    return value;
}

}  // namespace morva::blocks
