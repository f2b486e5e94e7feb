/*
 * Carries document edits over to the running world. `apply_op_to_world` visits the edit and picks
 * the `mirror` overload for its type; the entity overloads translate document ids through the
 * index, turn names into registry kinds and field positions, and submit a world op. Values are
 * coerced before any op is submitted, so an edit refused at that stage leaves world and index as
 * they were. The index is changed by adds, removals and renames, after the world has accepted the
 * op where there is one. Edits of an entity that isn't live count as done.
 */
#include "morva/morva-studio/world_mirror.h"

#include <fmt/format.h>

#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/world.h"

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using Result = std::expected<void, std::string>;

std::string unknown_component(std::string_view name) {
    return fmt::format("unknown component \"{}\"", name);
}

// The live entity of a document id, when the index has it and the world still does.
std::optional<world::ScriptId> live(const world::World& world, const LiveIndex& index,
                                    std::string_view id) {
    // The index compares with `std::less<>`, so the string view is looked up without building a
    // string. Having an entry isn't enough, because the game can destroy an entity without the
    // index being told.
    const auto found = index.find(id);
    if (found == index.end() || !world::entity_exists(world, found->second)) return std::nullopt;
    return found->second;
}

// Drops the optional script id that a world op may return, for the edits that have no use for it,
// and turns the error into text.
Result world_result(base::Result<std::optional<world::ScriptId>> result) {
    if (!result) return std::unexpected(result.error().to_string());
    return {};
}

// All components are coerced first and spawned with a single op. If the third of three is bad, the
// function returns before the spawn and no half-built entity remains.
Result mirror(world::World& world, const op::AddEntity& edit, LiveIndex& index) {
    std::vector<world::ComponentValues> components;
    for (const auto& component : edit.entity.components) {
        auto values = component_for_world(world, index, component.name, component.value);
        if (!values) return std::unexpected(std::move(values.error()));
        components.push_back(std::move(*values));
    }
    auto spawned = world::apply_world_op(world, world::op::Spawn{std::move(components)});
    if (!spawned) return std::unexpected(spawned.error().to_string());
    // The op's result may hold no script id, and then no entry is written. An entry already
    // standing under this document id is replaced by the new entity.
    if (*spawned) index.insert_or_assign(edit.entity.id, **spawned);
    return {};
}

// A refused destroy returns before the erase, so the entity stays reachable under its id. When the
// entity is already dead the destroy is skipped and the stale entry is still erased.
Result mirror(world::World& world, const op::RemoveEntity& edit, LiveIndex& index) {
    if (const auto entity = live(world, index, edit.id)) {
        auto destroyed = world::apply_world_op(world, world::op::Destroy{*entity});
        if (!destroyed) return std::unexpected(destroyed.error().to_string());
    }
    if (const auto found = index.find(edit.id); found != index.end()) index.erase(found);
    return {};
}

// The checks run in the order entity, component, field, value, and the first to fail decides the
// answer. A missing entity is a success, so a wrong component name on it goes unreported.
Result mirror(world::World& world, const op::SetField& edit, LiveIndex& index) {
    const auto entity = live(world, index, edit.id);
    if (!entity) return {};
    const auto kind = world::component_by_name(world.registry, edit.component);
    if (!kind) return std::unexpected(unknown_component(edit.component));
    const auto& fields = world.registry.kinds[*kind].fields;
    std::optional<std::size_t> position;
    // The world op addresses a field by its position in the kind's field list, not by name, so the
    // name is resolved here.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == edit.field) {
            position = i;
            break;
        }
    }
    if (!position) {
        return std::unexpected(fmt::format("{} has no field \"{}\"", edit.component, edit.field));
    }
    // An edit without a value resets the field, so the default is the starting point and a coerced
    // value replaces it. The index serves as name resolver, letting a value refer to another
    // entity by document id.
    schema::Value value = fields[*position].default_value;
    if (edit.value) {
        auto coerced = schema::coerce_dynamic(*edit.value, fields[*position].type, edit.field,
                                              schema::NameResolver(index));
        if (!coerced) return std::unexpected(std::move(coerced.error().message));
        value = std::move(coerced->value);
    }
    return world_result(world::apply_world_op(
        world, world::op::SetField{*entity, *kind, static_cast<std::uint16_t>(*position),
                                   std::move(value)}));
}

// Submitted as `SetComponent` with the full list of field values, coerced in the same way as those
// of a new entity.
Result mirror(world::World& world, const op::AddComponent& edit, LiveIndex& index) {
    const auto entity = live(world, index, edit.id);
    if (!entity) return {};
    auto values = component_for_world(world, index, edit.component, edit.values);
    if (!values) return std::unexpected(std::move(values.error()));
    return world_result(world::apply_world_op(
        world, world::op::SetComponent{*entity, values->first, std::move(values->second)}));
}

Result mirror(world::World& world, const op::RemoveComponent& edit, LiveIndex& index) {
    const auto entity = live(world, index, edit.id);
    if (!entity) return {};
    const auto kind = world::component_by_name(world.registry, edit.component);
    if (!kind) return std::unexpected(unknown_component(edit.component));
    return world_result(world::apply_world_op(world, world::op::RemoveComponent{*entity, *kind}));
}

// The script id is copied out before the erase, which invalidates the iterator. Erasing first also
// makes a rename to the same id work: the entry is removed and then written again. An entry
// already under the new id is overwritten.
Result mirror(world::World&, const op::Rename& edit, LiveIndex& index) {
    const auto found = index.find(edit.id);
    if (found == index.end()) return {};
    const world::ScriptId entity = found->second;
    index.erase(found);
    index.insert_or_assign(edit.new_id, entity);
    return {};
}

// `std::visit` needs an overload for each kind of edit, so those without an effect on the world
// are spelled out too. A new kind of edit won't compile until it gets one here.
Result mirror(world::World&, const op::SetFolder&, LiveIndex&) { return {}; }
Result mirror(world::World&, const op::SetScript&, LiveIndex&) { return {}; }
Result mirror(world::World&, const op::SetManifest&, LiveIndex&) { return {}; }
// From here on the overloads refuse without touching world or index, and the caller gets the text
// as the error.
Result mirror(world::World&, const op::SetBlockSetting&, LiveIndex&) {
    return std::unexpected(std::string("block edits need a world restart"));
}
Result mirror(world::World&, const op::PinBlock&, LiveIndex&) {
    return std::unexpected(std::string("block edits need a world restart"));
}
Result mirror(world::World&, const op::UnpinBlock&, LiveIndex&) {
    return std::unexpected(std::string("block edits need a world restart"));
}
Result mirror(world::World&, const op::SetTables&, LiveIndex&) {
    return std::unexpected(std::string("table edits need a world restart"));
}
Result mirror(world::World&, const op::SetMap&, LiveIndex&) {
    return std::unexpected(std::string("map edits need a world restart"));
}

}  // namespace

// Matches by name: a document id counts as live when the world has an entity of that name. Others
// are left out, and later edits of them then do nothing.
LiveIndex index_live_entities(const world::World& world, const dravo::studio::StudioDoc& doc) {
    LiveIndex index;
    for (const auto& entity : doc.entities) {
        if (const auto id = world::entity_by_name(world, entity->id)) {
            index.insert_or_assign(entity->id, *id);
        }
    }
    return index;
}

// Shared by adding an entity and adding a component, so both give the same error texts. It changes
// neither world nor index.
std::expected<world::ComponentValues, std::string> component_for_world(
    const world::World& world, const LiveIndex& index, std::string_view name,
    const dravo::studio::DataValue& values) {
    const auto kind = world::component_by_name(world.registry, name);
    if (!kind) return std::unexpected(unknown_component(name));
    auto coerced = schema::coerce_fields(values, world.registry.kinds[*kind].fields, name,
                                         schema::NameResolver(index));
    if (!coerced) {
        std::string text;
        // Joins all issues into one line, with the separator before each but the first: two issues
        // A and B give "A; B".
        for (const auto& issue : coerced.error()) {
            if (!text.empty()) text += "; ";
            text += issue.to_string();
        }
        return std::unexpected(std::move(text));
    }
    return world::ComponentValues{*kind, std::move(coerced->values)};
}

std::expected<void, std::string> apply_op_to_world(world::World& world,
                                                   const dravo::studio::StudioOp& op,
                                                   LiveIndex& index) {
    return std::visit([&](const auto& edit) { return mirror(world, edit, index); }, op);
}

// Looks at the edit alone. `get_if` gives null for any other kind of edit, and a `SetMap` without
// a value, which has no map to send, gives no patch either.
std::optional<LivePatch> live_patch_of_op(const dravo::studio::StudioOp& op) {
    const auto* set_map = std::get_if<op::SetMap>(&op);
    if (set_map == nullptr || !set_map->map) return std::nullopt;
    return LivePatch{"maps", set_map->id, *set_map->map};
}

}  // namespace morva::studio
