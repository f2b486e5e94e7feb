#include "morva/morva-world/scene/scene_instantiate.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace morva::world::scene {

namespace {

using dravo::package::Issue;
using dravo::package::SceneEntity;

struct Accepted {
    KindIndex kind = 0;
    ValueList values;
};

/// One entity's checked components, ready to be written.
struct Checked {
    std::vector<Accepted> components;
};

bool static_part(const World& world, ScriptId id) {
    const auto entity = entity_by_id(world, id);
    if (!entity) return false;
    const Part* part = world.store.get<Part>(*entity);
    return part != nullptr && part->body != 1 && part->body != 2;
}

/// Warnings for spawn points whose player-sized probe stands inside a static scene part.
Issues spawn_overlaps(const World& world) {
    Issues warnings;
    const physics::CapsuleShape probe{0.45f, 0.35f};
    const BodyFilter filter{std::nullopt, false, true};
    for (const auto& [id, entity] : world.script_ids) {
        if (!world.store.has<SpawnPoint>(entity)) continue;
        schema::Vec3 centre{0, 0, 0};
        if (const Transform* transform = world.store.get<Transform>(entity)) {
            centre = transform->position;
        }
        centre.y += 1.0f;
        for (const ScriptId other : physics_overlap_ids(world, probe, centre, filter)) {
            if (other == id || !static_part(world, other)) continue;
            if (id - 1 >= world.scene_names.size() || other - 1 >= world.scene_names.size()) {
                continue;
            }
            const std::string& name = world.scene_names[id - 1];
            warnings.push_back(
                {fmt::format("scene.json: \"{}\"", name),
                 fmt::format("spawn {} overlaps {}", name, world.scene_names[other - 1])});
        }
    }
    return warnings;
}

/// Sorts keyed issues by scene position, keeping the order of equal positions.
Issues in_scene_order(std::vector<KeyedIssue> keyed) {
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedIssue& a, const KeyedIssue& b) {
        if (a.entity_position != b.entity_position) return a.entity_position < b.entity_position;
        return a.component_position < b.component_position;
    });
    Issues issues;
    issues.reserve(keyed.size());
    for (KeyedIssue& k : keyed) issues.push_back(std::move(k.issue));
    return issues;
}

}  // namespace

std::expected<Late, Issues> instantiate_entities(World& world,
                                                 std::span<const SceneEntity> entities,
                                                 bool lenient) {
    if (world.next_id != 1) {
        return std::unexpected(Issues{{"scene.json", "the scene is already instantiated"}});
    }
    if (entities.size() > max_scene_entities) {
        return std::unexpected(
            Issues{{"scene.json: entities",
                    fmt::format("{} entities; at most {}", entities.size(), max_scene_entities)}});
    }
    Late late;
    std::uint32_t counter = 0;
    for (const SceneEntity& entity : entities) late.scene_names.emplace(entity.id, ++counter);
    const schema::NameResolver resolver(late.scene_names);

    Issues problems;
    std::vector<Checked> checked(entities.size());
    for (std::size_t p = 0; p < entities.size(); ++p) {
        const SceneEntity& entity = entities[p];
        const std::string context = fmt::format("scene.json: entities[{}] (\"{}\")", p, entity.id);
        Issues issues;
        std::vector<KeyedIssue> warnings;
        std::vector<DeferredWrite> deferred;
        for (std::size_t j = 0; j < entity.components.size(); ++j) {
            const auto& component = entity.components[j];
            const std::string path = fmt::format("{}.{}", context, component.name);
            const bool duplicate =
                std::any_of(entity.components.begin(), entity.components.begin() + j,
                            [&](const auto& earlier) { return earlier.name == component.name; });
            const auto kind = component_by_name(world.registry, component.name);
            if (!kind && lenient) {
                deferred.push_back({path, component.name, component.value, p, j,
                                    static_cast<ScriptId>(p + 1), duplicate});
                continue;
            }
            if (!kind) {
                issues.push_back({path, fmt::format("unknown component \"{}\"", component.name)});
                continue;
            }
            if (duplicate) {
                issues.push_back({path, fmt::format("duplicate component \"{}\"", component.name)});
                continue;
            }
            auto coerced = schema::coerce_fields(
                component.value, world.registry.kinds[*kind].fields, path, resolver);
            if (!coerced) {
                for (Issue& issue : coerced.error()) issues.push_back(std::move(issue));
                continue;
            }
            checked[p].components.push_back({*kind, std::move(coerced->values)});
            for (Issue& warning : coerced->warnings) warnings.push_back({p, j, std::move(warning)});
        }
        if (!issues.empty()) {
            for (Issue& issue : issues) problems.push_back(std::move(issue));
            continue;
        }
        for (KeyedIssue& w : warnings) late.warnings.push_back(std::move(w));
        for (DeferredWrite& d : deferred) late.writes.push_back(std::move(d));
    }
    if (!problems.empty()) return std::unexpected(std::move(problems));

    if (world.physics) world.physics->set_deferred_updates(true);
    for (std::size_t p = 0; p < entities.size(); ++p) {
        const ScriptId id = world.next_id;
        if (!spawn_with_id(world, id)) continue;  // the ids from 1 up are free on a fresh world
        world.next_id = id == std::numeric_limits<ScriptId>::max() ? id : id + 1;
        world.scene_names.push_back(entities[p].id);
        if (entities[p].folder) {
            world.store.insert(*entity_by_id(world, id), SceneFolder{*entities[p].folder});
        }
        for (Accepted& accepted : checked[p].components) {
            set_component(world, id, accepted.kind, std::move(accepted.values));
        }
        build_parts(world, id);
    }
    if (world.physics) world.physics->set_deferred_updates(false);

    world.scene_ids.clear();
    for (const auto& [name, id] : late.scene_names) world.scene_ids.emplace(name, id);
    late.overlap_warnings = spawn_overlaps(world);
    return late;
}

std::expected<Issues, Issues> instantiate_scene(World& world,
                                                std::span<const SceneEntity> entities) {
    auto late = instantiate_entities(world, entities, false);
    if (!late) return std::unexpected(std::move(late.error()));
    world.store.insert_resource(std::move(*late));
    return apply_late_writes(world);
}

std::expected<void, Issues> rebuild_scene(World& world, std::span<const SceneEntity> entities) {
    auto late = instantiate_entities(world, entities, true);
    if (!late) return std::unexpected(std::move(late.error()));
    ReplicaSnapshot snapshot = write_snapshot(world);
    late->replica = SceneReplica{std::move(snapshot.entities), snapshot.tick};
    world.store.insert_resource(std::move(*late));
    return {};
}

std::optional<ReplicaSnapshot> take_scene_replica(World& world) {
    std::optional<SceneReplica> taken = world.store.take_resource<SceneReplica>();
    if (!taken) return std::nullopt;
    return ReplicaSnapshot{std::move(taken->snapshot), taken->tick};
}

ReplicaSnapshot scene_baseline(World& world) {
    std::optional<ReplicaSnapshot> replica = take_scene_replica(world);
    // The strict build records no replica; a baseline without the scene would leave clients
    // without the entities that never change afterwards.
    if (!replica || replica->entities.empty()) return write_snapshot(world);
    return std::move(*replica);
}

std::expected<Issues, Issues> apply_late_writes(World& world) {
    std::optional<Late> taken = world.store.take_resource<Late>();
    if (!taken) return Issues{};
    Late late = std::move(*taken);
    world.store.insert_resource(std::move(late.replica));
    std::vector<KeyedIssue> problems = std::move(late.errors);
    for (DeferredWrite& write : late.writes) {
        problems.push_back(
            {write.entity_position,
             write.component_position,
             {write.path, fmt::format("unknown component \"{}\"", write.component)}});
    }
    if (!problems.empty()) return std::unexpected(in_scene_order(std::move(problems)));
    Issues warnings = in_scene_order(std::move(late.warnings));
    for (Issue& warning : late.overlap_warnings) warnings.push_back(std::move(warning));
    return warnings;
}

}  // namespace morva::world::scene
