#include "morva/morva-client/feedback.h"

#include <algorithm>

#include "morva/morva-client/session.h"
#include "morva/morva-world/actions.h"
#include "morva/morva-world/core/vehicle/status.h"
#include "morva/morva-world/scene/client_ui.h"

namespace morva::client {

namespace {

bool uses_block(const world::World& world, std::string_view name) {
    return std::any_of(world.blocks.begin(), world.blocks.end(),
                       [&](const world::BlockConfig& c) { return c.descriptor.name == name; });
}

std::uint64_t age(std::uint64_t now, std::uint64_t at) { return now > at ? now - at : 0; }

// While the player drives nothing, the driving actions the game declares are hidden.
void vehicle_feedback(ClientWorld& cw) {
    if (!uses_block(cw.world, "vehicles")) return;
    std::vector<std::string> wanted;
    const auto seat = world::vehicle::vehicle_drive_state(cw.world, cw.local_player);
    if (!(seat && seat->is_driver)) {
        const auto actions = world::game_actions(cw.world);
        for (const char* id : {"boost", "drift", "gas", "brake"}) {
            if (std::any_of(actions.begin(), actions.end(),
                            [&](const auto& a) { return a.id == id; })) {
                wanted.emplace_back(id);
            }
        }
    }
    auto_hide(world::scene::client_ui(cw.world).hidden_actions, cw.feedback.vehicle_hidden,
              std::move(wanted));
}

}  // namespace

bool seen_newer(std::map<world::ScriptId, std::int64_t>& seen, world::ScriptId entity,
                std::int64_t seq, bool primed) {
    auto it = seen.find(entity);
    const bool fresh = it == seen.end() ? primed : it->second < seq;
    seen[entity] = seq;
    return fresh;
}

void auto_hide(std::vector<std::string>& hidden, std::vector<std::string>& remembered,
               std::vector<std::string> wanted) {
    for (const std::string& id : remembered) {
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) continue;
        if (auto it = std::find(hidden.begin(), hidden.end(), id); it != hidden.end()) {
            hidden.erase(it);
        }
    }
    for (const std::string& id : wanted) {
        if (std::find(hidden.begin(), hidden.end(), id) == hidden.end()) hidden.push_back(id);
    }
    remembered = std::move(wanted);
}

void client_feedback(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms) {
    (void)tick;
    (void)ack;
    Feedback& f = cw.feedback;
    std::erase_if(f.tracers, [&](const Tracer& t) { return age(now_ms, t.at_ms) >= tracer_ms; });
    std::erase_if(f.hit_markers,
                  [&](const HitMarker& h) { return age(now_ms, h.at_ms) >= hit_marker_ms; });
    f.primed = true;
    cw.frames_since_snapshot = 0;
    vehicle_feedback(cw);
}

}  // namespace morva::client
