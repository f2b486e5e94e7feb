/*
 * Finds the NPC a player faces and turns that into a prompt or an event. `talk_prompt` and
 * `run_talk` both go through `talk_target`, so the shown name and the event's NPC come from the
 * same rules. `talk_target` tests each candidate by distance and angle first, then by
 * `npc_would_talk`, and last by a sight line. The `talk` setting gates the prompt and the system,
 * but not the two queries.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_talk.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

using world::World;

namespace {

constexpr float talk_reach = 4.0f;
// The least cosine between the view and the direction to the NPC. At yaw 0 an NPC 1 m aside and 2
// m ahead gives 2 / 2.236 = 0.894 and is just outside.
constexpr float facing_cosine = 0.9f;

bool talk_on(const World& world) {
    const NpcsContext* c = npcs_context(world);
    return c && c->settings.talk;
}

}  // namespace

bool npc_would_talk(const World& world, ScriptId player, ScriptId npc_id) {
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    const ValueList* npc = kind ? world::component_values(world, npc_id, *kind) : nullptr;
    if (!npc || field_of(*npc, &NpcRecord::state) == npc_dead || field_of(*npc, &NpcRecord::target))
        return false;
    const std::uint16_t behaviour = field_of(*npc, &NpcRecord::behaviour);
    if (behaviour != npc_idle && behaviour != npc_guard) return false;
    const std::string_view team = field_of(*npc, &NpcRecord::team);
    // A player without a team compares as an empty name, so such a player can talk to teamless
    // NPCs but not to one with a team.
    return team.empty() || team == player_team(world, player).value_or(std::string());
}

std::optional<ScriptId> talk_target(const World& world, ScriptId player) {
    const std::optional<world::ControlInput> input = world::control_input_of(world, player);
    const std::optional<schema::Vec3> at = npc_position(world, player);
    if (!input || !at) return std::nullopt;
    // Yaw 0 faces negative z. Height plays no part in the facing or the distance, which are both
    // taken on the ground plane.
    const float fx = -std::sin(input->yaw), fz = -std::cos(input->yaw);
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    if (!kind) return std::nullopt;
    std::optional<ScriptId> best;
    float best_distance = 0;
    // Read in place: nothing here changes the world.
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const std::optional<schema::Vec3> q = npc_position(world, id);
        if (!q) continue;
        const float dx = q->x - at->x, dz = q->z - at->z;
        const float d = std::hypot(dx, dz);
        // Two bodies at the same spot have no direction between them: this avoids a division by
        // zero and counts the NPC as faced.
        if (d > 1.1920929e-7f) {
            if (d > talk_reach || (fx * dx + fz * dz) / d < facing_cosine) continue;
        }
        // Ids come in ascending order, so skipping an equal distance keeps the lower id. It also
        // spares farther NPCs the sight line.
        if (best && best_distance <= d) continue;
        if (!npc_would_talk(world, player, id)) continue;
        world::QueryFilter filter;
        // Both bodies are left out, or the ray would start in one and end in the other.
        filter.exclude = {player, id};
        // The sight line of the NPC reads: from the player's eye to the NPC's chest.
        if (!world::line_of_sight(world, {at->x, at->y + 0.55f, at->z},
                                  {q->x, q->y + 0.75f - 0.2f, q->z}, filter))
            continue;
        best = id;
        best_distance = d;
    }
    return best;
}

std::optional<std::string> talk_prompt(const World& world, ScriptId player) {
    if (!talk_on(world)) return std::nullopt;
    const std::optional<ScriptId> npc = talk_target(world, player);
    if (!npc) return std::nullopt;
    const std::optional<NpcRecord> record = npc_of(world, *npc);
    return fmt::format(
        "Talk to {}",
        npc_display_name(record ? record->kind : "", npc_kind_texts(world), npc_name_texts(world)));
}

void run_talk(World& world) {
    if (world.mirror) return;
    if (!talk_on(world)) return;
    // The list is the world's scratch storage, held by reference, so nothing inside the loop may
    // refill it.
    std::vector<ScriptId>& players = npcs_scratch(world).talkers;
    world::joined_player_ids_into(world, players);
    for (const ScriptId player : players) {
        const std::optional<PressClaim> claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::npc_talk) continue;
        // The claim says that the press went to talking, not to whom, so the target is looked up
        // afresh; if it is gone by now, no event is raised.
        if (const std::optional<ScriptId> npc = talk_target(world, player))
            emit_place_event(world, &NpcsContext::talk, record_values(NpcTalk{player, *npc}));
    }
}

}  // namespace morva::blocks
