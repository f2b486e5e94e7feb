#pragma once
// A block's component records in a world: the component of an entity read as its record
// (`record<PetRecord>(world, pet, &PetsContext::pet)`), written from one through a world op, one
// field written by its record's member (`set_field`), and event payloads emitted from records. The
// record's table (`R::table()`, see field_table.h) gives the field order; behaviours never read or
// write the values by position. A hot path that needs one field reads it in place with `field_of`
// on `component_values`.

#include <cstdint>
#include <optional>
#include <utility>

#include "lib/base/assert.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::world {

/// A struct that names its field table.
template <typename R>
concept Record = requires {
    R::table();
};

/// The entity's component of a kind without operations, read as a record; none without it.
template <Record R>
std::optional<R> record(const World& world, ScriptId entity, KindIndex kind) {
    const ValueList* values = component_values(world, entity, kind);
    if (!values) return std::nullopt;
    return blocks::read_record<R>(*values);
}

/// The same through the kind a block's context holds; none when the game does not use it.
template <Record R, typename C>
std::optional<R> record(const World& world, ScriptId entity, KindIndex C::*kind) {
    const C* c = block_context<C>(world);
    return c ? record<R>(world, entity, c->*kind) : std::nullopt;
}

/// Writes the record as the entity's component through a world op (values fitted to the kind's
/// fields, parts rebuilt); false when the op is refused (an entity that does not exist).
template <Record R>
bool set_record(World& world, ScriptId entity, KindIndex kind, const R& values) {
    ValueList list = take_spare_list(world, blocks::table_of<R>().size());
    blocks::write_record_values(values, list);
    return apply_world_op(world, op::SetComponent{entity, kind, std::move(list)}).has_value();
}

/// The same through the kind a block's context holds; false when the game does not use it.
template <Record R, typename C>
bool set_record(World& world, ScriptId entity, KindIndex C::*kind, const R& values) {
    const C* c = block_context<C>(world);
    return c && set_record(world, entity, c->*kind, values);
}

/// Writes one field of the entity's component through one world op, the field's place given by
/// its record's table: `set_field(world, door, kind, &DoorRecord::open, Value::boolean(true))`.
/// False when the op is refused (an entity without the component). The member must be one the
/// record's table names.
template <Record R, typename M>
bool set_field(World& world, ScriptId entity, KindIndex kind, M R::*member, Value value) {
    const std::optional<std::size_t> at = blocks::table_of<R>().position_of(member);
    TOVLEN_ASSERT(at.has_value(), "set_field names a member that its record's table leaves out");
    if (!at) return false;
    return apply_world_op(
               world, op::SetField{entity, kind, static_cast<std::uint16_t>(*at), std::move(value)})
        .has_value();
}

/// The same through the kind a block's context holds; false when the game does not use it.
template <Record R, typename M, typename C>
bool set_field(World& world, ScriptId entity, KindIndex C::*kind, M R::*member, Value value) {
    const C* c = block_context<C>(world);
    return c && set_field(world, entity, c->*kind, member, std::move(value));
}

/// Emits the event of a context's handle with a payload record:
/// `emit_event(world, &PetsContext::hatched, PetGot{player, id, kind})`. The payload is written
/// into one of the world's spare lists.
template <typename C, Record R>
void emit_event(World& world, EventHandle C::*event, const R& payload) {
    if (const C* c = block_context<C>(world)) {
        ValueList values = take_spare_list(world, blocks::table_of<R>().size());
        blocks::write_record_values(payload, values);
        emit_block_event(world, c->*event, std::move(values));
    }
}

}  // namespace morva::world
