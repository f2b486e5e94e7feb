/*
 * Script component kinds are defined here while the world exists. A new name is registered, and a
 * repeated definition with the same schema gets the index it already has. For a changed schema one
 * entry point refuses and the other rewrites the kind in place and resets its holders. A
 * successful `define_component` also fits and applies the scene writes that were waiting for that
 * name.
 */
#include "morva/morva-world/registry/define_component.h"

#include <algorithm>

#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/late.h"

namespace morva::world {

namespace {

// Operations and owner are not compared; both callers look at the owner before they rely on this
// test.
bool same_schema(const ComponentKind& kind, const ComponentDef& def) {
    return kind.replicated == def.replicated && kind.name == def.name &&
           schema::field_def_lists_equal(kind.fields, def.fields);
}

// Hands the scene's waiting writes for kind `k` to the entities they name.
void apply_waiting_writes(World& world, KindIndex k) {
    const std::string& name = world.registry.kinds[k].name;
    const Late* waiting = world.store.resource<Late>();
    if (!waiting || std::none_of(waiting->writes.begin(), waiting->writes.end(),
                                 [&](const DeferredWrite& w) { return w.component == name; })) {
        return;
    }
    // The resource is moved out of the store here, so `waiting` must not be used from this point
    // on. Every path below has to reach the insert at the end, or the writes for other components
    // and the collected messages would be lost.
    Late late = std::move(*world.store.take_resource<Late>());
    std::vector<DeferredWrite> mine;
    std::vector<DeferredWrite> rest;
    for (DeferredWrite& w : late.writes) {
        (w.component == name ? mine : rest).push_back(std::move(w));
    }
    late.writes = std::move(rest);

    const std::vector<FieldDef> fields = world.registry.kinds[k].fields;
    const bool replicated = world.registry.kinds[k].replicated;
    schema::NameResolver resolver(late.scene_names);
    for (const DeferredWrite& w : mine) {
        auto keyed = [&](dravo::package::Issue issue) {
            return KeyedIssue{w.entity_position, w.component_position, std::move(issue)};
        };
        // A duplicate is reported and not applied; the remaining writes still go through.
        if (w.duplicate) {
            late.errors.push_back(keyed({w.path, "duplicate component \"" + name + "\""}));
            continue;
        }
        auto fitted = schema::coerce_fields(w.value, fields, w.path, resolver);
        if (!fitted) {
            for (auto& issue : fitted.error()) late.errors.push_back(keyed(std::move(issue)));
            continue;
        }
        for (auto& warning : fitted->warnings) late.warnings.push_back(keyed(std::move(warning)));
        set_component(world, w.id, k, std::move(fitted->values));
        // Only an entity already in the snapshot is updated there, and only for a replicated kind.
        // The values are read back from the world because the fitted ones were moved into
        // `set_component`.
        if (auto record = late.replica.snapshot.find(w.id);
            record != late.replica.snapshot.end() && replicated) {
            if (auto values = get_component(world, w.id, k)) record->second[k] = std::move(*values);
        }
    }
    world.store.insert_resource(std::move(late));
}

}  // namespace

// The owner is checked before the schema, so a block's component is refused even when the schemas
// match.
base::Result<KindIndex> define_component(World& world, ComponentDef def) {
    if (auto found = component_by_name(world.registry, def.name)) {
        const ComponentKind& kind = world.registry.kinds[*found];
        if (kind.owner_block) {
            return base::fail("component {} is defined by block {}", def.name, *kind.owner_block);
        }
        if (!same_schema(kind, def)) {
            return base::fail("component {} is already defined with a different schema", def.name);
        }
        apply_waiting_writes(world, *found);
        return *found;
    }
    // Kinds owned by blocks do not count towards the script limit, though they do fill the overall
    // limit that `register_component` checks.
    auto script_kinds = std::count_if(world.registry.kinds.begin(), world.registry.kinds.end(),
                                      [](const ComponentKind& k) { return !k.owner_block; });
    if (static_cast<std::size_t>(script_kinds) >= max_script_kinds) {
        return base::fail("cannot define {}: at most {} script components", def.name,
                          max_script_kinds);
    }
    // A script kind never carries operations, whatever the definer handed in.
    def.ops.reset();
    auto index = register_component(world.registry, std::move(def), std::nullopt);
    if (!index) return base::fail(std::move(index.error()));
    apply_waiting_writes(world, *index);
    return *index;
}

base::Result<DefinedKind> define_component_values(World& world, ComponentDef def) {
    auto found = component_by_name(world.registry, def.name);
    // Unknown names, block-owned kinds and unchanged schemas go to `define_component`, which
    // registers, refuses or reuses them. What remains is a script kind with a changed schema.
    if (!found || world.registry.kinds[*found].owner_block ||
        same_schema(world.registry.kinds[*found], def)) {
        auto index = define_component(world, std::move(def));
        if (!index) return base::fail(std::move(index.error()));
        return DefinedKind{*index, false};
    }
    KindIndex k = *found;
    ValueList defaults;
    defaults.reserve(def.fields.size());
    // The defaults are gathered in field order before `def.fields` is moved into the kind below.
    for (const FieldDef& f : def.fields) defaults.push_back(f.default_value);
    ComponentKind& kind = world.registry.kinds[k];
    kind.name = std::move(def.name);
    kind.fields = std::move(def.fields);
    kind.replicated = def.replicated;
    const KindIndex list[] = {k};
    // The kind keeps its index, but its holders do not keep their values: if a field's new default
    // is 5, an entity that held 9 is given 5.
    for (ScriptId id : query_ids(world, list)) set_component(world, id, k, defaults);
    return DefinedKind{k, true};
}

}  // namespace morva::world
