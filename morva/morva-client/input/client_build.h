#pragma once
// Client building: while the game uses the build block and the local player holds a
// placeable, presses and taps become build requests for the server. In play view the held
// piece goes where the player aims (the build block's ghost) with the primary button; in free
// view a tap places the piece on free ground, selects one of the player's own pieces (the next
// placement moves it, "remove" removes it), a held tap waits for the next primary press, and a
// cancel tap puts the piece away. The server's build block checks and performs every request.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/world.h"

namespace morva::client {

struct ClientWorld;

/// A pointer ray: origin and unit direction.
using PointerRay = std::pair<schema::Vec3, schema::Vec3>;

/// A piece the player put away and the input sequence that carries the request.
struct PutAway {
    std::string name;
    std::uint32_t seq = 0;
};

/// The client's building state.
struct BuildInput {
    /// The piece the player holds, as the build status names it.
    std::optional<std::string> held_placeable;
    /// The piece's turn in steps; 0 again whenever the held piece changes.
    std::uint8_t rotate_step = 0;
    /// The selected piece of free building.
    std::optional<world::ScriptId> selection;
    /// A placement waiting for the next primary press.
    std::optional<PointerRay> pending_ray;
    std::optional<PutAway> put_away;
};

/// Whether the declared action `id` was pressed this frame (its bit set now, not before).
bool action_pressed(const ClientWorld& cw, const world::ControlInput& input,
                    const world::ControlInput& previous, std::string_view id);

/// Records the piece the player holds; the turn starts again when it changes.
void note_held_placeable(ClientWorld& cw, std::optional<std::string> name);

/// The building step of one input frame; `free_view` when the player looks through the free
/// camera. Free-view taps that do not build go to the free-view tap rule.
void build_step(ClientWorld& cw, world::ControlInput& input, const world::ControlInput& previous,
                bool free_view);

/// After a snapshot acknowledging input `ack`: a put-away request ends once the server took
/// its input or the status no longer shows that piece.
void settle_put_away(ClientWorld& cw, std::uint32_t ack);

}  // namespace morva::client
