#pragma once
// The puzzles block's context and what it reads and writes of the world around its board: the
// node and wire lists read from the scene through the node records, a component's field by name, a
// part's size and colour, the origin a part had when the puzzle first saw it, the node output the
// board holds, whether a wired part can do its action, whether a player holds an item and which
// press input an entity is. Reads never fail; a missing kind, component or field reads as none or
// the stated default.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One field of a kind, found once by name.
struct FieldPlace {
    world::KindIndex kind = 0;
    std::uint16_t field = 0;
};

/// The puzzles block's context in a world (below the behaviour, as the scene checks read the
/// same nodes): its settings, its kinds, the kinds and fields of the things its wires drive, its
/// events and the functions of other blocks it calls; built once per world when its blocks are
/// set and never changed after.
struct PuzzlesContext {
    PuzzlesSettings settings;
    /// Each node kind, in `PuzzleKind` order.
    std::array<world::KindIndex, puzzle_kind_count> nodes{};
    world::KindIndex wired = 0;
    std::optional<world::KindIndex> transform, part, door, grabbable, inventory, light;
    /// `Dropper`, `Emitter` and `Spawner`, which an "enable" wire switches.
    std::array<std::optional<world::KindIndex>, 3> enablers;
    std::array<std::optional<FieldPlace>, 3> enabled;
    std::optional<FieldPlace> light_enabled, part_visible, part_collide, part_color, door_locked;
    world::EventHandle changed, solved, pressed, refused;
    /// The rounds block's start, which resets the puzzles.
    std::optional<world::EventHandle> round_started;
    /// The save block's world flags, the inventory's `take` and the doors' `setOpen` and `lock`.
    std::optional<world::BlockFunctionHandle> world_flag, clear_world, set_world_flag, take, open,
        lock;
    /// How far a player reaches a puzzle input (m): the doors block's `range`, else 3.
    float press_reach = 3;
};

/// Builds the context of the world's puzzles block.
PuzzlesContext resolve_puzzles_context(world::ContextResolver& r);

/// The world's puzzles context; null when the game does not use the block.
inline const PuzzlesContext* puzzles_context(const world::World& world) {
    return world::block_context<PuzzlesContext>(world);
}

/// The world's kind of a puzzle node; none without the block.
std::optional<world::KindIndex> puzzle_node_kind(const world::World& world, PuzzleKind kind);

/// The settings of the world's puzzles block (the defaults when the game does not use it).
const PuzzlesSettings& puzzles_settings(const world::World& world);

/// Every node of the scene: kinds in `PuzzleKind` order (a kind the registry lacks is
/// skipped), entities ascending within a kind.
std::vector<PuzzleNode> read_puzzle_nodes(const world::World& world);

/// The same read into `nodes`, at most `max_nodes` of them (none for a negative count): the
/// nodes it held are read over in place, keeping their room.
void read_puzzle_nodes_into(const world::World& world, std::int64_t max_nodes,
                            std::vector<PuzzleNode>& nodes);

/// The part's wire; none without the `Wired` kind or component.
std::optional<Wire> read_wire(const world::World& world, ScriptId part);

/// Every wired part's wire, ascending parts.
std::vector<Wire> read_wires(const world::World& world);

/// The same read into `wires`, whose wires are read over in place, keeping their room.
void read_wires_into(const world::World& world, std::vector<Wire>& wires);

/// A copy of the field of the entity's component; none without the field or the component.
std::optional<Value> component_field(const world::World& world, ScriptId entity,
                                     const std::optional<FieldPlace>& place);

/// Writes one field of the entity's node component of that kind through one world edit, the
/// field's place given by its record's table (`&LeverRecord::on`); a refused edit is dropped.
template <typename R, typename M>
void set_node_field(world::World& world, PuzzleKind kind, ScriptId entity, M R::*member,
                    Value value) {
    if (const auto index = puzzle_node_kind(world, kind))
        (void)world::set_field(world, entity, *index, member, std::move(value));
}

/// Writes the field through one world edit when the field and the entity's component exist;
/// nothing otherwise, and a refused edit is dropped.
void set_component_field(world::World& world, ScriptId entity,
                         const std::optional<FieldPlace>& place, Value value);

/// A part's size and colour as its `Part` holds them; none without a `Part`.
std::optional<std::pair<schema::Vec3, schema::Rgb>> part_look(const world::World& world,
                                                              ScriptId entity);

/// Captures the entity's origin (its `Transform` position, its colour, its Lever's `on`) once;
/// an existing origin is never changed.
void remember_origin(const world::World& world, Board& board, ScriptId entity);

/// The node's output as the world's board holds it; false without a board or a state.
bool node_output(const world::World& world, std::string_view id);

/// The message when the part holds none of what the action needs ("a wire that does "{}" needs
/// {} on its entity"); none when it holds one, for "event" and for any other text.
std::optional<std::string> check_wire_target(const world::World& world, ScriptId part,
                                             std::string_view action);

/// Whether some item slot of the player holds exactly that item with a count above 0; false
/// without an `Inventory`.
bool has_item(const world::World& world, ScriptId player, std::string_view item);

/// A pressable node component of an entity: its kind and its values, read in place (valid until
/// the next change of the kind's holders).
struct PuzzleInput {
    PuzzleKind kind = PuzzleKind::Button;
    std::span<const Value> values;
};

/// The first of `Button`, `Lever`, `Keyhole` the entity holds.
std::optional<PuzzleInput> input_component(const world::World& world, ScriptId entity);

/// How far a player reaches a puzzle input (m): the doors block's `range`, else 3.
float puzzle_press_reach(const world::World& world);

}  // namespace morva::blocks
