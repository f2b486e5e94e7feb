#pragma once
// World edits: the one entry point through which blocks, scripts, the studio and saves change
// the world. Each edit is applied whole or refused with a message, after the rules of the
// engine's and the server's reserved kinds ("Billboard", "Phase", "PlayerMode", "Bot",
// "Player"), so that nothing outside the engine can forge a player, a bot, a spectator or a
// place.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/world.h"

namespace morva::world {

namespace op {
/// A new entity with its components.
struct Spawn {
    std::vector<ComponentValues> components;
};
/// Destroys an entity.
struct Destroy {
    ScriptId entity = 0;
};
/// Writes a whole component.
struct SetComponent {
    ScriptId entity = 0;
    KindIndex kind = 0;
    ValueList values;
};
/// Removes a component.
struct RemoveComponent {
    ScriptId entity = 0;
    KindIndex kind = 0;
};
/// Writes one field of a component the entity holds.
struct SetField {
    ScriptId entity = 0;
    KindIndex kind = 0;
    std::uint16_t field = 0;
    Value value;
};
/// Switches a scene folder's entities on or off.
struct SetFolderEnabled {
    std::string folder;
    bool enabled = true;
};
}  // namespace op

/// One world edit.
using WorldOp = std::variant<op::Spawn, op::Destroy, op::SetComponent, op::RemoveComponent,
                             op::SetField, op::SetFolderEnabled>;

/// Applies the edit or refuses it, changing nothing; a `Spawn` gives the new id.
base::Result<std::optional<ScriptId>> apply_world_op(World& world, WorldOp op);

/// `entity {} ("{}")` with the scene name, or "entity {}".
std::string entity_label(const World& world, ScriptId id);

/// The index of the kind's field named "name".
std::optional<std::size_t> name_field_index(const World& world, KindIndex kind);

/// The index of the kind's field named "text".
std::optional<std::size_t> text_field_index(const World& world, KindIndex kind);

/// The value a player's `name` may take: a fill bot keeps exactly its name ("a fill bot keeps
/// its tagged name"); anyone else's text becomes its display name. Non-strings pass.
base::Result<Value> check_player_name(const World& world, ScriptId entity, Value value);

/// `check_player_name` on the name field of a value list, in place.
base::Result<void> check_player_name_in_values(const World& world, ScriptId entity, KindIndex kind,
                                               ValueList& values);

/// Puts the value at the index of a component's value list.
void replace_field_value(ValueList& values, std::size_t index, Value value);

}  // namespace morva::world
