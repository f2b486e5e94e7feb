#pragma once
// What the save block reads of its store and of the world: a player's keys under a prefix and
// the entities that go into the world save.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One player's saved keys, in key order.
using SaveKeys = std::map<std::string, Value, std::less<>>;

/// Copies of each (key, value) whose key begins with the prefix, in key order.
std::vector<std::pair<std::string, Value>> keys_with_prefix(const SaveKeys& keys,
                                                            std::string_view prefix);

/// Most entities one world save holds.
inline constexpr std::size_t max_saved_entities = 2048;

/// A component kind as the world save names it.
struct SavedKind {
    std::string_view name;
    std::span<const FieldDef> fields;
};

/// One component of a saved entity: the kind's name and each value with its field's name.
struct NamedComponent {
    std::string kind;
    std::vector<std::pair<std::string, Value>> fields;
    bool operator==(const NamedComponent&) const = default;
};

/// The component's values paired with the kind's field names, in field order.
NamedComponent named_fields_of(const SavedKind& kind, std::span<const Value> values);

/// One entity of the world save.
struct SavedEntity {
    /// Its components, in kind order.
    std::vector<NamedComponent> components;
    /// Its name in the scene; none when it has none.
    std::optional<std::string> name;
    ScriptId id = 0;
    bool operator==(const SavedEntity&) const = default;
};

/// What the world-save walk asks of the world about one entity.
struct SaveLookups {
    std::function<bool(ScriptId)> is_joined_player;
    std::function<std::optional<std::string>(ScriptId)> scene_name;
    /// The entity's component of the kind at that index; none when it does not hold it.
    std::function<std::optional<ValueList>(ScriptId, std::size_t)> component;
};

/// The world save's entities and the ids of those left out for want of room, ascending.
struct SavedEntities {
    std::vector<SavedEntity> entities;
    std::vector<ScriptId> left_out;
};

/// One saved entity per holder of `Saved` that is not a joined player, ascending ids, with every
/// component it holds of `kinds` (the registry's kinds in kind order); at most
/// `max_saved_entities`, the rest listed in `left_out`.
SavedEntities saved_entities(std::span<const ScriptId> saved_ids, std::span<const SavedKind> kinds,
                             const SaveLookups& lookups);

}  // namespace morva::blocks
