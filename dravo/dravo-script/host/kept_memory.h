#pragma once
// What a side keeps for its scripts outside their Luau heap, charged to the side's memory
// limit: the values of the scripts' own components in the world, the client scripts' HUD
// elements, and the log lines and remote messages the scripts queued in the running step (handed
// over, and uncharged, when it ends).
// Each holder of a script component is charged the most its fields can keep (a text field its
// byte limit), so that a holder's charge never depends on what it holds now and a write in place
// changes nothing. The Luau heap gets the side's limit less that charge: a script meets one
// limit wherever its bytes sit, and a world write that would pass it is refused.

#include <cstdint>
#include <string_view>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

struct lua_State;

namespace morva::world {
struct World;
struct ComponentKind;
namespace scene {
struct HudElement;
}
}  // namespace morva::world

namespace dravo::script {

struct ScriptState;

/// The most bytes one value of the type keeps: its own record, and for a text its byte limit,
/// for a list its item limit of items, for a record its fields.
std::uint64_t most_value_bytes(const morva::schema::FieldType& type);

/// The bytes one value keeps as it stands.
std::uint64_t held_value_bytes(const morva::schema::Value& value);

/// The charge of one holder of the kind: the most its fields keep; 0 for a kind that is not a
/// script's own (engine and block kinds are bounded by their declarations, one per entity).
std::uint64_t holder_charge(const morva::world::ComponentKind& kind);

/// The charge of every holder of a script component in the world.
std::uint64_t script_component_charge(const morva::world::World& world);

/// The bytes one HUD element keeps: its record, its key and its texts.
std::uint64_t hud_element_bytes(const morva::world::scene::HudElement& element);

/// The bytes the client scripts' HUD elements keep.
std::uint64_t hud_charge(const morva::world::World& world);

/// Counts the world's charge again and sets the Luau heap's limit to the side's limit less what
/// the world and the queued records keep (never below 1 byte, since 0 would lift the limit).
void charge_kept_memory(ScriptState& state, const morva::world::World& world);

/// Raises "<api>: not enough memory: keeping <more> more bytes would pass the scripts' memory
/// limit of <limit> bytes" when the Luau heap, what is kept and `more` together pass the side's
/// limit. The heap's garbage is collected first when the charge would leave the heap near its
/// lowered limit, so that what the scripts let go counts as room.
void reserve_kept_memory(lua_State* lua, ScriptState& state, std::string_view api,
                         std::uint64_t more);

/// Charges a record the scripts queued for the end of the step (a log line, a remote message):
/// refused like `reserve_kept_memory`, else counted until the step hands the records over.
void queue_kept_bytes(lua_State* lua, ScriptState& state, std::string_view api,
                      std::uint64_t bytes);

/// The step handed its queued records over: they are no longer charged.
void release_queued_bytes(ScriptState& state);

}  // namespace dravo::script
