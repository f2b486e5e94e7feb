/*
 * Answers the small questions the block's live code asks of the world: how an NPC is shown, who
 * fights whom, who is alive, where an entity stands and which entities hold a kind. Lookups that
 * need a block kind resolve it through `NpcsContext` first, and a kind that is not there gives an
 * empty or negative answer instead of an error. The holder lists and counts share one ascending
 * walk that skips holders without current values.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"

#include <array>
#include <cmath>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-names/tag.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

using world::World;

KindLabel npc_kind_label(const World& world, std::string_view kind) {
    KindLabel label;
    const NpcKind* k = npc_kind(world, kind);
    if (!k) return label;
    // A name spelling the bot tag is withheld, but the kind's scale still applies.
    if (!names::looks_like_bot_tag(k->name)) label.name = k->name;
    label.scale = k->scale;
    return label;
}

std::optional<NpcLook> npc_look_of(const World& world, ScriptId id) {
    std::optional<NpcRecord> npc = npc_of(world, id);
    if (!npc) return std::nullopt;
    NpcLook look;
    const NpcKind* k = npc_kind(world, npc->kind);
    if (k && !names::looks_like_bot_tag(k->name)) look.name = k->name;
    // Covers three cases at once: an undeclared kind, a kind without a name and a name withheld as
    // a bot tag.
    if (look.name.empty()) look.name = npc_default_name(npc->kind);
    look.scale = k ? k->scale : 1;
    look.dead = npc->state == npc_dead;
    if (k && !k->model.empty()) look.model = k->model;
    // Moved last, because the kind and state are read from the record above.
    look.npc = std::move(*npc);
    return look;
}
void destroy_npc(World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    // The component test keeps an id that names some other entity from being destroyed; the
    // operation's own result is dropped.
    if (kind && world::component_values(world, id, *kind))
        (void)world::apply_world_op(world, world::op::Destroy{id});
}

bool hostile_to_team(const World& world, std::string_view team, ScriptId entity) {
    if (team.empty()) return false;
    // Players are settled first, by team alone. For team "red", a player without a team reads as
    // an empty name and is hostile, while an NPC without a team is not.
    if (world::is_player(world, entity).first)
        return player_team(world, entity).value_or(std::string()) != team;
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    const ValueList* npc = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!npc) return false;
    const std::string_view theirs = field_of(*npc, &NpcRecord::team);
    return !theirs.empty() && theirs != team;
}

bool npc_is_alive(World& world, ScriptId entity) {
    const std::array<Value, 1> args = {Value::entity(entity)};
    const BlockCallResult answer = world::call_function(world, &NpcsContext::is_alive, args);
    // Tests in order that the call succeeded, gave a value, that the value is a `Bool` and that it
    // is true; anything else counts as not alive.
    return answer && *answer && (*answer)->as_bool() && *(*answer)->as_bool();
}

std::optional<HealthInfo> health_of(const World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &NpcsContext::health);
    if (!kind) return std::nullopt;
    // The values may be a copy held here, so it must outlive the reads below.
    std::optional<ValueList> spare;
    const ValueList* v = world::component_values_or_copy(world, entity, *kind, spare);
    if (!v) return std::nullopt;
    return HealthInfo{field_of(*v, &HealthRecord::current), field_of(*v, &HealthRecord::max)};
}

std::optional<schema::Vec3> npc_position(const World& world, ScriptId entity) {
    const auto found = world.script_ids.find(entity);
    if (found == world.script_ids.end()) return std::nullopt;
    const world::Transform* t = world.store.get<world::Transform>(found->second);
    if (!t) return std::nullopt;
    return t->position;
}

namespace {

// The holders of a block kind in ascending id order that hold its values now (the pool's order
// may keep entries of holders gone since).
template <typename F>
void each_holder(const World& world, std::optional<world::KindIndex> kind, F&& f) {
    if (!kind) return;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        if (world::component_values(world, id, *kind)) f(id);
    }
}

}  // namespace

void holders_into(const World& world, world::KindIndex NpcsContext::*component,
                  std::vector<ScriptId>& out) {
    out.clear();
    each_holder(world, world::kind_of(world, component), [&](ScriptId id) { out.push_back(id); });
}

void holders_into(const World& world, std::optional<world::KindIndex> NpcsContext::*component,
                  std::vector<ScriptId>& out) {
    // Emptied before the kind is looked up, so a missing kind leaves no ids from an earlier call.
    out.clear();
    each_holder(world, world::kind_of(world, component), [&](ScriptId id) { out.push_back(id); });
}

std::vector<ScriptId> holders_of(const World& world, world::KindIndex NpcsContext::*component) {
    std::vector<ScriptId> out;
    holders_into(world, component, out);
    return out;
}

std::vector<ScriptId> holders_of(const World& world,
                                 std::optional<world::KindIndex> NpcsContext::*component) {
    std::vector<ScriptId> out;
    holders_into(world, component, out);
    return out;
}

// Counts by walking, since the pool's size could include holders gone since.
std::size_t holder_count(const World& world, world::KindIndex NpcsContext::*component) {
    std::size_t count = 0;
    each_holder(world, world::kind_of(world, component), [&](ScriptId) { ++count; });
    return count;
}

namespace {

// Has its own loop because `each_holder` cannot stop at the first match.
std::optional<ScriptId> first_of(const World& world, std::optional<world::KindIndex> kind) {
    if (!kind) return std::nullopt;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        if (world::component_values(world, id, *kind)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptId> first_holder(const World& world, world::KindIndex NpcsContext::*component) {
    return first_of(world, world::kind_of(world, component));
}

std::optional<ScriptId> first_holder(const World& world,
                                     std::optional<world::KindIndex> NpcsContext::*component) {
    return first_of(world, world::kind_of(world, component));
}

std::uint32_t seconds_to_ticks(const World& world, double seconds) {
    // Rounds to the nearest tick, so a short positive time can come out as 0: at a `tick_hz` of
    // 20, 0.13 s is 2.6 and gives 3, while 0.02 s is 0.4 and gives 0.
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    // Written as a negated comparison so that NaN lands here with zero and negative values; `ticks
    // <= 0` would let it through to the cast.
    if (!(ticks > 0)) return 0;
    // Must come before the cast, since converting a double beyond the 32-bit range is undefined;
    // positive infinity ends here too.
    if (ticks >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(ticks);
}

NpcsScratch& npcs_scratch(World& world) { return world.store.resource_or_insert<NpcsScratch>(); }

}  // namespace morva::blocks
