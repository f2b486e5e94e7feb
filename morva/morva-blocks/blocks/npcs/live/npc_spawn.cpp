/*
 * Builds one NPC from a kind's profile. The refusals run first, then the component values are
 * gathered and enter the world as one edit, and the steps that need the new id follow. `spawn_npc`
 * leans on two helpers that also stand alone: one turns a row of the preset table into avatar
 * values, the other relates the kind's speed to the players'. A refusal leaves no entity and
 * raises no event.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_spawn.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-avatar/starter/avatar_look.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/npc_kinds.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/scene/driven.h"

namespace morva::blocks {

using world::World;

namespace {

// The feet of a character lie this far below its body's centre (m).
constexpr float body_above_feet = 0.9f;

// One outfit in readable form. The hat and back ids pass through `accessory`, the eyes, hair, top
// and bottom names through `index_in`, and the numbers go into the look as they are.
struct Preset {
    const char* hat;
    const char* back;
    std::uint8_t build, body;
    const char* eyes;
    std::uint8_t shirt, pants;
    const char* hair;
    std::uint8_t hair_color;
    const char* top;
    const char* bottom;
};

// In the order of `npc_outfit_presets`.
constexpr std::array<Preset, 10> presets = {{
    {"", "", 0, 3, "sleepy", 26, 8, "spiky", 3, "tank", "shorts"},
    {"", "", 0, 14, "wide", 15, 15, "none", 14, "striped", "trousers"},
    {"horns", "", 1, 15, "visor", 13, 26, "none", 15, "tank", "trousers"},
    {"cap", "", 0, 8, "visor", 8, 15, "none", 8, "long", "trousers"},
    {"", "cape", 0, 9, "visor", 31, 15, "none", 9, "long", "trousers"},
    {"top_hat", "", 1, 13, "happy", 10, 15, "none", 13, "long", "trousers"},
    {"beanie", "", 0, 1, "round", 4, 8, "crop", 1, "tee", "overalls"},
    {"wizard_hat", "", 2, 10, "happy", 9, 9, "none", 10, "hoodie", "trousers"},
    {"chef_hat", "", 0, 14, "happy", 14, 15, "none", 14, "long", "trousers"},
    {"antenna", "", 0, 6, "visor", 31, 31, "none", 6, "tee", "trousers"},
}};
// `npc_outfit_values` indexes this table with the position that `npc_outfit` returns and does no
// bounds check, so both lists must grow together. The check covers the length, not the order.
static_assert(presets.size() == std::size(npc_outfit_presets));

template <std::size_t N>
std::uint8_t index_in(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<std::uint8_t>(i);
    // A name missing from the list reads as 0, the same as the list's first name, so a misspelt
    // preset name shows that first choice instead of an error.
    return 0;
}

// Reads the first character at once, so `id` must not be null; "no accessory" is the empty string.
std::optional<std::string> accessory(const char* id) {
    if (*id == '\0') return std::nullopt;
    return std::string(id);
}

}  // namespace

std::optional<ValueList> npc_outfit_values(std::string_view outfit) {
    const std::optional<std::size_t> at = npc_outfit(outfit);
    if (!at) return std::nullopt;
    const Preset& p = presets[*at];
    avatar::AvatarLook look;
    look.hat = accessory(p.hat);
    look.back = accessory(p.back);
    look.build = p.build;
    look.body = p.body;
    look.eyes = index_in(avatar::eye_names, p.eyes);
    look.shirt = p.shirt;
    look.pants = p.pants;
    look.hair = index_in(avatar::hair_names, p.hair);
    look.hair_color = p.hair_color;
    look.top = index_in(avatar::top_names, p.top);
    look.bottom = index_in(avatar::bottom_names, p.bottom);
    return avatar::avatar_values(look, 0);
}

float npc_speed_scale(const World& world, double speed) {
    const NpcsContext* c = npcs_context(world);
    const double players = c ? c->player_walk_speed : 5.0;
    // With players at 5, a speed of 3.5 gives 0.7 and 20 gives 4; 0.5 would give 0.1, which the
    // clamp lifts to 0.25.
    return static_cast<float>(std::clamp(speed / players, 0.25, 4.0));
}

std::optional<ScriptId> spawn_npc(World& world, const KindProfile& profile, schema::Vec3 point,
                                  std::optional<ScriptId> spawner, std::int64_t wave) {
    // A NaN or infinite coordinate is refused before the kit and the caps use the point.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return std::nullopt;
    // The kit that places points may refuse one; a place holds at most the places block's
    // `max_npcs` NPCs; the world at most its own.
    if (const auto place = world::kit_place_at(world, point); place && place->refused)
        return std::nullopt;
    if (world::world_bases(world) &&
        base_cap_reached(world, point, world::kind_of(world, &NpcsContext::npc),
                         places_settings(world).max_npcs))
        return std::nullopt;
    // A negative setting counts as 0, and with 0 the comparison below refuses any spawn.
    const std::int64_t max_npcs = std::max<std::int64_t>(0, npcs_settings(world).max_npcs);
    if (static_cast<std::int64_t>(holder_count(world, &NpcsContext::npc)) >= max_npcs)
        return std::nullopt;

    const schema::Vec3 body{point.x, point.y + body_above_feet, point.z};
    NpcRecord npc;
    npc.kind = profile.kind;
    npc.behaviour = profile.behaviour;
    // The state starts as the behaviour itself, so the two fields share one set of codes.
    npc.state = profile.behaviour;
    npc.team = profile.team;
    npc.spawner = spawner;
    npc.wave = wave;
    std::vector<world::ComponentValues> components;
    const NpcsContext* c = npcs_context(world);
    if (!c) return std::nullopt;
    // A component whose kind this world does not have is skipped, and the NPC is made without it.
    auto add = [&](std::optional<world::KindIndex> kind, ValueList values) {
        if (kind) components.emplace_back(*kind, std::move(values));
    };
    add(c->transform, record_values(TransformRecord{body, 0, {0, 0, 0, 1}}));
    add(c->npc, record_values(npc));
    // Home is the body's centre, like the transform, not the point at the feet.
    add(c->home, record_values(HomeRecord{body}));
    add(c->speed_scale, record_values(SpeedScaleRecord{npc_speed_scale(world, profile.speed)}));
    if (profile.health > 0)
        add(c->health, record_values(HealthRecord{profile.health, profile.health, 0}));
    if (std::optional<ValueList> avatar = npc_outfit_values(profile.outfit))
        add(c->avatar, std::move(*avatar));
    const auto made = world::apply_world_op(world, world::op::Spawn{std::move(components)});
    // The edit can fail outright or succeed without an id; both count as a refusal.
    if (!made || !*made) return std::nullopt;
    const ScriptId id = **made;
    world::scene::make_driven(world, id);
    // The weapon call takes the entity's id, so it must follow the edit. Its result is dropped: an
    // NPC whose weapon call fails still stands and is still announced.
    if (!profile.weapon.empty()) {
        const std::array<Value, 2> args = {Value::entity(id), Value::string(profile.weapon)};
        (void)world::call_function(world, &NpcsContext::give_weapon, args);
    }
    world::emit_event(world, &NpcsContext::spawned, NpcEntity{id});
    return id;
}

}  // namespace morva::blocks
