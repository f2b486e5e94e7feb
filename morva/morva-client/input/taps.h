#pragma once
// Pointer input that is not building: a tap on the world becomes a `Tap` input event, and
// dragging an entity with the drag block becomes a stream of `Drag` input events. The view
// hands in its taps as screen points, its camera, and a drag record it starts and releases;
// these steps turn them into world rays, points and events.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-world/camera/math.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/world.h"

namespace morva::client {

struct ClientWorld;

/// One tap of the view: a screen point (pixels), whether it was held and the button.
struct Tap {
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t held = 0;
    std::uint8_t button = 0;
};

/// The view's camera for pointer rays; projection 2 means the view has none.
struct ViewCamera {
    world::CameraView view{2};
    world::Viewport viewport;
};

/// A drag of an entity. The view starts one (entity, pointer, grab offset, distance, lifted,
/// phase 255, sent 0, last target tag 2), moves its pointer while held and sets the phase to
/// its release code (2 cancels); the drag step sends its updates.
struct DragState {
    /// 2: no drag; 0: started, nothing sent yet; 1: at least one update sent.
    std::uint32_t sent = 2;
    /// The target point of the last update (mm).
    std::array<std::int32_t, 3> last_point{};
    /// The last drop target: tag 0 none, 1 present, 2 nothing sent yet.
    std::uint32_t last_target_tag = 2;
    world::ScriptId last_target = 0;
    world::ScriptId entity = 0;
    /// The pointer's screen point (pixels).
    float pointer_x = 0.0f;
    float pointer_y = 0.0f;
    /// Added to the ray point (m).
    schema::Vec3 grab_offset;
    /// Hold distance of a lifted drag (m).
    float distance = 0.0f;
    /// Frames since the last update.
    std::uint32_t frames = 0;
    /// 1 for a drag started in play view (held at `distance`), 0 in free view (held at the
    /// entity's depth).
    std::uint8_t lifted = 0;
    /// 255 while held; 2 cancels; any other value is the view's release code.
    std::uint8_t phase = 255;
    std::array<std::uint8_t, 2> extra{};
};

/// What the view shares with the input frame for pointers.
struct PointerInput {
    /// Taps of the free-view gestures and of play view; both are emptied every frame.
    std::vector<Tap> gesture_taps;
    std::vector<Tap> play_taps;
    ViewCamera camera;
    DragState drag;
};

/// The world ray under a screen point; none without a camera.
std::optional<std::pair<schema::Vec3, schema::Vec3>> pointer_ray(const ViewCamera& camera, float x,
                                                                 float y);

/// The point of the ray closest to the entity's position (mm); none without a position.
std::optional<std::array<std::int32_t, 3>> ray_point_mm(const world::World& world,
                                                        std::pair<schema::Vec3, schema::Vec3> ray,
                                                        world::ScriptId entity);

/// The player's free view: whether a kit's view shows the player's camera mode, and whether
/// that kit's free camera is active for the player.
struct FreeView {
    bool kit_view = false;
    bool active = false;
};
FreeView free_view_of(const world::World& world, world::ScriptId player);

/// The free-view tap rule for the last of `taps`: a `Tap` at the point where the ray passes
/// closest to the player, naming what the ray hits.
void free_view_tap(ClientWorld& cw, world::ControlInput& input, std::span<const Tap> taps);

/// The drag step and then the play-view tap of one frame; `holds_placeable` stops both.
void pointer_step(ClientWorld& cw, world::ControlInput& input, bool free_view,
                  bool holds_placeable);

}  // namespace morva::client
