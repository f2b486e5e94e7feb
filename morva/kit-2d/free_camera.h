#pragma once
// The free camera of a 2D game: a player who leaves their character to pan and zoom over the
// level. Its state is the replicated `FreeCamera` component (min, max, zoom_min, zoom_max,
// bounded, auto) on the player's entity; a script gives it with Camera.setMode "free" and
// takes it with "follow", and the free_camera block (`bases = true`) gives a base-bounded one
// to every player standing in a base and takes it away outside. Each change refreshes the
// player's character body (a player on the free camera has none).

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/world.h"

namespace morva::kit2d {

using world::ScriptId;
using world::World;

/// A `FreeCamera` decoded.
struct FreeCameraValue {
    enum class State { none, unbounded, bounded };
    State state = State::none;
    schema::Vec3 min;
    schema::Vec3 max;
    float zoom_min = 0;
    float zoom_max = 0;
    /// Given by the free_camera block (which may take it away), not by a script.
    bool automatic = false;
    bool operator==(const FreeCameraValue&) const = default;
};

FreeCameraValue read_free_camera(const World& world, ScriptId entity);

/// Sets (or, for the state none, removes) the player's `FreeCamera` and refreshes its character
/// body; the error text of a refused write.
std::optional<std::string> write_free_camera(World& world, ScriptId player,
                                             const FreeCameraValue& value);

/// Whether the entity holds a `FreeCamera` (false without the kind): the kit's has-free-camera
/// hook.
bool has_free_camera(const World& world, ScriptId entity);

/// The zoom range (m) when none is given: from the camera block's `zoom` setting z (12 when
/// unset), z × 0.5 to z × 4, each held to 2..200.
std::pair<float, float> free_camera_default_zoom(const World& world);

/// The free camera that Camera.setMode "free" asks for: from the corners (arguments 2 and 3)
/// and the zoom range (argument 4), unbounded without corners; or the error text.
std::expected<FreeCameraValue, std::string> parse_free_camera_options(const World& world,
                                                                      const schema::ValueList& args);

/// The native behind Camera.setMode: (player, mode, min, max, zoom); true when it handled
/// "free" or "follow", nothing for other modes (the front then calls the core's function).
blocks::BlockCallResult set_camera_mode_native(World& world, schema::ValueList args);

/// The free_camera block's system: with `bases = true`, players in a base get the base's box,
/// and an automatic free camera goes outside a base.
void free_camera_system(World& world);

}  // namespace morva::kit2d
