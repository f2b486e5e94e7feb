#pragma once
// The feedback after a snapshot: what the mirror world now says about the local player turned
// into what a player notices at once. New hitscan shots draw tracers and the local player's
// own shots are noted, its hits become hit markers, kills toasts; tracers and hit markers age
// out (120 ms and 800 ms). The press button's label follows the held weapon or placeable,
// "reload" shows while a magazine can be refilled, ability cooldowns are kept as ready
// times, the ability and vehicle features hide the
// buttons the player lacks and the build and vehicle actions that do not apply are hidden,
// pickups toast (summed within a second), the navigation map's layout is read at most twice a
// second of snapshot time, a carried thing makes the press throw, a new hatch is revealed and
// a new checkpoint toasts. Events present when
// the client joins are recorded, not shown. Each hiding feature remembers what it hid itself
// and gives back only that.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/navigation/reads/navigation_reads.h"
#include "morva/morva-blocks/blocks/pets/reads/hatch_reveal.h"
#include "morva/morva-blocks/blocks/respawn/live/death_screen.h"
#include "morva/morva-world/world.h"

namespace morva::client {

struct ClientWorld;

/// How long a tracer and a hit marker stay (ms).
inline constexpr std::uint64_t tracer_ms = 120;
inline constexpr std::uint64_t hit_marker_ms = 800;

/// A shot's line to draw.
struct Tracer {
    std::uint64_t at_ms = 0;
    world::ScriptId shooter = 0;
    schema::Vec3 from;
    schema::Vec3 to;
};

/// A hit the local player landed: the confirm, when it was seen (ms) and the held weapon's
/// flag (1 when unarmed).
struct HitMarker {
    world::ScriptId victim = 0;
    bool kill = false;
    std::uint64_t at_ms = 0;
    std::uint8_t flag = 0;
    double damage = 0;
    bool headshot = false;
    schema::Vec3 position;
};

/// The local player's newest shot: when it was seen (ms) and the held weapon's recoil (0 when
/// unarmed).
struct LocalShot {
    std::uint64_t at_ms = 0;
    float value = 0;
};

/// The newest pickup toast: the item, the amount it shows, when (world s) and its text.
struct PickupToast {
    std::string item;
    std::uint64_t amount = 0;
    double at = 0;
    std::string text;
};

/// When an ability cooling down is ready again (world s) and how long its wait was (s).
struct AbilityReady {
    double ready_at = 0;
    double length = 0;
    bool operator==(const AbilityReady&) const = default;
};

/// The newest hatch reveal and when it was seen (world s).
struct HatchSeen {
    blocks::HatchReveal reveal;
    double at = 0;
};

/// The HUD feedback records of a client world.
struct Feedback {
    std::vector<Tracer> tracers;
    std::vector<HitMarker> hit_markers;
    /// Set after the first pass: events present at the join are recorded, not shown.
    bool primed = false;
    /// Per entity, the newest shot and hit sequence numbers seen.
    std::map<world::ScriptId, std::int64_t> shots_seen;
    std::map<world::ScriptId, std::int64_t> hits_seen;
    std::optional<LocalShot> last_local_shot;
    /// The label of the main press button.
    std::optional<std::string> press_label;
    /// Whether the build feature set the label.
    bool build_label = false;
    /// The local player's abilities cooling down, by id.
    std::map<std::string, AbilityReady> ability_ready;
    /// The action ids the ability, build and vehicle features hid.
    std::vector<std::string> ability_hidden;
    std::vector<std::string> build_hidden;
    std::vector<std::string> vehicle_hidden;
    /// The newest pickup seen, whether the pickup feed was read before, and the last toast.
    std::optional<std::int64_t> pickup_seen;
    bool pickup_primed = false;
    std::optional<PickupToast> last_pickup_toast;
    /// The navigation map's layout, when it was read (world s), and the view's drawing of it,
    /// dropped when the footprints change.
    blocks::NavigationLayout nav_layout;
    std::optional<double> nav_layout_at;
    std::optional<std::vector<std::uint8_t>> nav_map_image;
    /// Whether the throwing feature set the label.
    bool throw_label = false;
    /// The hatch count seen, whether the reveal was read before, and the newest reveal.
    std::optional<std::int64_t> hatch_seen;
    bool hatch_primed = false;
    std::optional<HatchSeen> hatch_reveal;
    /// Whether a round is shown and since when (host ms), and the count of checkpoint reaches
    /// seen (the own `Respawn.reached`).
    bool round_shown = false;
    std::optional<std::uint64_t> round_shown_at;
    std::optional<std::int64_t> reached_seen;
    /// The respawn block's view of the own player this frame (death screen or alive form).
    blocks::DeathScreenView death_screen;
};

/// The entity's shown name: the first field of its `Player` when it is text; none otherwise.
std::optional<std::string> entity_label(const world::World& world, world::ScriptId entity);

/// Stores `seq` as the entity's newest and tells whether the event is new: newer than the one
/// stored, or the first of the entity once the feedback is primed.
bool seen_newer(std::map<world::ScriptId, std::int64_t>& seen, world::ScriptId entity,
                std::int64_t seq, bool primed);

/// Makes `hidden` hide exactly `wanted` of the ids this feature hides: the remembered ids that
/// are no longer wanted go, the wanted ones are added once, and `remembered` becomes `wanted`.
void auto_hide(std::vector<std::string>& hidden, std::vector<std::string>& remembered,
               std::vector<std::string> wanted);

/// The feedback steps for the snapshot of `tick` at host time `now_ms`.
void client_feedback(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms);

}  // namespace morva::client
