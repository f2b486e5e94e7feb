/*
 * Validates the entity records of an update against a world and returns fitted copies, leaving
 * both the world and the input records as they were. Both functions pass value lists through
 * `check_component_values` and stop at the first failure, so a caller gets either the complete
 * list or one error.
 */
#include "morva/morva-world/replica/update_checks.h"

#include "morva/morva-world/command/command.h"

namespace morva::world {

base::Result<std::vector<NewEntityRecord>> check_new_entities(
    const World& world, const std::vector<NewEntityRecord>& records) {
    std::vector<NewEntityRecord> checked;
    checked.reserve(records.size());
    for (const NewEntityRecord& record : records) {
        // Starts with the id alone; components are added in their incoming order as each one
        // passes.
        NewEntityRecord out{record.id, {}};
        for (const auto& [kind, values] : record.components) {
            auto fitted = check_component_values(world, kind, values);
            if (!fitted) return base::fail("entity {}: {}", record.id, fitted.error().message());
            out.components.emplace_back(kind, std::move(*fitted));
        }
        checked.push_back(std::move(out));
    }
    return checked;
}

base::Result<std::vector<EntityChangeRecord>> check_entity_changes(
    const World& world, const std::vector<EntityChangeRecord>& records) {
    std::vector<EntityChangeRecord> checked;
    checked.reserve(records.size());
    for (const EntityChangeRecord& record : records) {
        // Checked before any change is looked at, so an unknown id fails even when its list of
        // changes is empty.
        if (!entity_exists(world, record.id)) {
            return base::fail("entity {} does not exist", record.id);
        }
        EntityChangeRecord out{record.id, {}};
        for (const auto& [kind, values] : record.changes) {
            if (!values) {
                // A removal has no values to fit, so only the kind's index is checked: with 5
                // registered kinds, 0 to 4 pass and 5 fails.
                if (kind >= world.registry.kinds.size()) {
                    return base::fail("{}: unknown component id {}", entity_label(world, record.id),
                                      kind);
                }
                // The empty optional is carried over, which keeps a removal distinct from a
                // written list that happens to be empty.
                out.changes.emplace_back(kind, std::nullopt);
                continue;
            }
            auto fitted = check_component_values(world, kind, *values);
            if (!fitted) {
                return base::fail("{}: {}", entity_label(world, record.id),
                                  fitted.error().message());
            }
            out.changes.emplace_back(kind, std::move(*fitted));
        }
        checked.push_back(std::move(out));
    }
    return checked;
}

}  // namespace morva::world
