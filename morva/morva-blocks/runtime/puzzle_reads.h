#pragma once
// What the puzzles block reads and writes of the world around its board: the node and wire
// lists read from the scene, a component's field by name, a part's size and colour, the origin
// a part had when the puzzle first saw it, the node output the board holds, whether a wired
// part can do its action, whether a player holds an item and which press input an entity is.
// Reads never fail; a missing kind, component or field reads as none or the stated default.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Every node of the scene: kinds in `PuzzleKind` order (a kind the registry lacks is
/// skipped), entities ascending within a kind.
std::vector<PuzzleNode> read_puzzle_nodes(const world::World& world);

/// The part's wire; none without the `Wired` kind or component.
std::optional<Wire> read_wire(const world::World& world, ScriptId part);

/// Every wired part's wire, ascending parts.
std::vector<Wire> read_wires(const world::World& world);

/// A copy of the field of that name of the entity's component of that name.
std::optional<Value> component_field(const world::World& world, ScriptId entity,
                                     std::string_view component, std::string_view field);

/// Writes the field through one world edit when the kind, the entity's component and the field
/// exist; nothing otherwise, and a refused edit is dropped.
void set_component_field(world::World& world, ScriptId entity, std::string_view component,
                         std::string_view field, Value value);

/// A part's size and colour: its `Part`'s second value when a vector (else (1, 1, 1)) and third
/// when a colour (else grey 0.5); none without a `Part`.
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

/// The first of `Button`, `Lever`, `Keyhole` the entity holds, with its values.
std::optional<std::pair<PuzzleKind, ValueList>> input_component(const world::World& world,
                                                                ScriptId entity);

/// How far a player reaches a puzzle input (m): the doors block's `range` when a number, else 3.
float puzzle_press_reach(const world::World& world);

}  // namespace morva::blocks
