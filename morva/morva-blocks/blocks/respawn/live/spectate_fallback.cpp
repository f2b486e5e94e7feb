#include "morva/morva-blocks/blocks/respawn/live/spectate_fallback.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_ops_generic.h"

namespace morva::blocks {

std::optional<ScriptId> fallback_spectate_target(const world::World& world, ScriptId player,
                                                 std::optional<ScriptId> current, int step) {
    if (respawn_context(world)) return std::nullopt;
    if (world::player_mode(world, player) != world::PlayerMode::Spectating) return std::nullopt;
    std::vector<ScriptId> c;
    for (ScriptId id : world::generic::kind_ids<world::Player>(world)) {
        if (id == player || dead_state(world, id) ||
            world::player_mode(world, id) == world::PlayerMode::Spectating) {
            continue;
        }
        c.push_back(id);
    }
    if (c.empty()) return std::nullopt;
    if (current) {
        const auto it = std::find(c.begin(), c.end(), *current);
        if (it != c.end()) {
            const auto n = static_cast<std::ptrdiff_t>(c.size());
            return c[static_cast<std::size_t>(((it - c.begin()) + step % n + n) % n)];
        }
    }
    return c.front();
}

}  // namespace morva::blocks
