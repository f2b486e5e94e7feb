#pragma once
// The feedback after a snapshot: what the mirror world now says about the local player turned
// into what a player notices at once. Shot tracers and hit markers age out (120 ms and
// 800 ms), the input frame counter restarts, and features hide the action buttons that do not
// apply (the vehicle feature hides the driving actions while the player drives nothing). Each
// hiding feature remembers what it hid itself and gives back only that.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

/// A hit the local player landed.
struct HitMarker {
    world::ScriptId victim = 0;
    bool kill = false;
    std::uint64_t at_ms = 0;
    std::uint8_t flag = 0;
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
    /// The label of the main press button.
    std::optional<std::string> press_label;
    /// The action ids the vehicle feature hid.
    std::vector<std::string> vehicle_hidden;
};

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
