#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"

#include <cmath>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-names/tag.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

using world::World;

namespace {

std::optional<ScriptId> entity_field(const ValueList& values, std::size_t at) {
    return entity_of(item_at(values, at));
}

std::uint16_t index_field(const ValueList& values, std::size_t at, std::uint16_t count) {
    const std::optional<std::uint16_t> index = enum_of(item_at(values, at));
    return index && *index < count ? *index : static_cast<std::uint16_t>(npc_idle);
}

using PerKind = ValueList NpcsSettings::*;

const Value* per_kind(const World& world, PerKind setting, std::size_t index) {
    return item_at(npcs_settings(world).*setting, index);
}

double per_kind_number(const World& world, PerKind setting, std::size_t index, double fallback) {
    const Value* v = per_kind(world, setting, index);
    return v && v->as_float() ? *v->as_float() : fallback;
}

std::string per_kind_text(const World& world, PerKind setting, std::size_t index,
                          std::string fallback) {
    const Value* v = per_kind(world, setting, index);
    return v && v->as_str() ? std::string(text_of(v)) : fallback;
}

}  // namespace

NpcsContext resolve_npcs_context(world::ContextResolver& r) {
    NpcsContext c;
    c.settings = r.settings(npcs_settings_table());
    c.npc = r.component("Npc");
    c.patrol = r.component("Patrol");
    c.home = r.component("Home");
    c.spawner = r.component("Spawner");
    c.wave = r.component("Wave");
    c.ladder = r.component("Ladder");
    c.lift = r.component("Lift");
    c.transform = r.kind("Transform");
    c.health = r.kind("Health");
    c.hit_confirm = r.kind("HitConfirm");
    c.speed_scale = r.kind("SpeedScale");
    c.avatar = r.kind("Avatar");
    c.spawned = r.event("Spawned");
    c.aggro = r.event("Aggro");
    c.attacked = r.event("Attacked");
    c.died = r.event("Died");
    c.arrived = r.event("Arrived");
    c.wave_started = r.event("WaveStarted");
    c.wave_cleared = r.event("WaveCleared");
    c.talk = r.event("Talk");
    c.stuck = r.event("Stuck");
    c.heal = r.call("health", "heal");
    c.is_alive = r.call("health", "isAlive");
    c.give_weapon = r.call_if_used("weapons", "give");
    return c;
}

std::vector<std::string> per_kind_texts(const ValueList& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const Value& item : list) out.emplace_back(text_of(&item));
    return out;
}

const NpcsSettings& npcs_settings(const World& world) {
    if (const NpcsContext* c = npcs_context(world)) return c->settings;
    static const NpcsSettings defaults = npcs_settings_table().defaults();
    return defaults;
}

std::optional<NpcRecord> npc_of(const World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &NpcsContext::npc);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, id, *kind);
    if (!values) return std::nullopt;
    const ValueList& v = *values;
    NpcRecord r;
    r.kind = std::string(text_of(item_at(v, 0)));
    r.behaviour = index_field(v, 1, npc_behaviour_count);
    r.state = index_field(v, 2, npc_state_count);
    r.target = entity_field(v, 3);
    r.leader = entity_field(v, 4);
    r.team = std::string(text_of(item_at(v, 5)));
    r.goal = vec3_of(item_at(v, 6));
    r.spawner = entity_field(v, 7);
    r.wave = int_of(item_at(v, 8));
    return r;
}

ValueList npc_values(const NpcRecord& npc) {
    return {
        Value::string(npc.kind),   Value::enumeration(npc.behaviour), Value::enumeration(npc.state),
        Value::entity(npc.target), Value::entity(npc.leader),         Value::string(npc.team),
        Value::vec3(npc.goal),     Value::entity(npc.spawner),        Value::integer(npc.wave)};
}

void put_component_if_changed(World& world, ScriptId id, world::KindIndex NpcsContext::*component,
                              ValueList values) {
    const auto kind = world::kind_of(world, component);
    if (!kind) return;
    const std::optional<ValueList> current = world::get_component(world, id, *kind);
    if (current && current->size() == values.size()) {
        bool same = true;
        for (std::size_t i = 0; i < values.size() && same; ++i)
            same = block_values_equal((*current)[i], values[i]);
        if (same) return;
    }
    (void)world::apply_world_op(world, world::op::SetComponent{id, *kind, std::move(values)});
}

void destroy_npc(World& world, ScriptId id) {
    if (npc_of(world, id)) (void)world::apply_world_op(world, world::op::Destroy{id});
}

std::optional<std::size_t> npc_kind_index(const World& world, std::string_view kind) {
    const ValueList& list = npcs_settings(world).kinds;
    if (list.empty()) {
        if (kind == "zombie") return 0;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (text_of(&list[i]) == kind) return i;
    return std::nullopt;
}

std::optional<KindProfile> kind_profile(const World& world, std::string_view kind) {
    const std::optional<std::size_t> at = npc_kind_index(world, kind);
    if (!at) return std::nullopt;
    const std::size_t i = *at;
    KindProfile p;
    p.kind = std::string(kind);
    if (const Value* b = per_kind(world, &NpcsSettings::behaviours, i)) {
        const std::optional<std::uint16_t> index = enum_of(b);
        if (index && *index < npc_behaviour_count) p.behaviour = *index;
    }
    p.health = per_kind_number(world, &NpcsSettings::health, i, p.health);
    p.speed = per_kind_number(world, &NpcsSettings::speed, i, p.speed);
    p.aggro = per_kind_number(world, &NpcsSettings::aggro, i, p.aggro);
    p.leash = per_kind_number(world, &NpcsSettings::leash, i, p.leash);
    p.flee_at = per_kind_number(world, &NpcsSettings::flee_at, i, p.flee_at);
    p.weapon = per_kind_text(world, &NpcsSettings::weapons, i, p.weapon);
    p.team = per_kind_text(world, &NpcsSettings::team, i, p.team);
    p.outfit = per_kind_text(world, &NpcsSettings::outfits, i, p.outfit);
    return p;
}

KindLabel npc_kind_label(const World& world, std::string_view kind) {
    KindLabel label;
    const std::optional<std::size_t> at = npc_kind_index(world, kind);
    if (!at) return label;
    const std::string name = per_kind_text(world, &NpcsSettings::names, *at, "");
    if (!names::looks_like_bot_tag(name)) label.name = name;
    label.scale = per_kind_number(world, &NpcsSettings::scale, *at, 1);
    return label;
}

std::optional<NpcLook> npc_look_of(const World& world, ScriptId id) {
    std::optional<NpcRecord> npc = npc_of(world, id);
    if (!npc) return std::nullopt;
    NpcLook look;
    const KindLabel label = npc_kind_label(world, npc->kind);
    look.name = label.name.empty() ? npc_default_name(npc->kind) : label.name;
    look.scale = label.scale;
    look.dead = npc->state == npc_dead;
    const std::optional<std::size_t> at = npc_kind_index(world, npc->kind);
    if (at && !npcs_settings(world).models.empty()) {
        const std::string model = per_kind_text(world, &NpcsSettings::models, *at, "");
        if (!model.empty()) look.model = model;
    }
    look.npc = std::move(*npc);
    return look;
}

bool hostile_to_team(const World& world, std::string_view team, ScriptId entity) {
    if (team.empty()) return false;
    if (world::is_player(world, entity).first)
        return player_team(world, entity).value_or(std::string()) != team;
    if (const std::optional<NpcRecord> npc = npc_of(world, entity))
        return !npc->team.empty() && npc->team != team;
    return false;
}

bool npc_is_alive(World& world, ScriptId entity) {
    const std::vector<Value> args = {Value::entity(entity)};
    const BlockCallResult answer = world::call_function(world, &NpcsContext::is_alive, args);
    return answer && *answer && (*answer)->as_bool() && *(*answer)->as_bool();
}

std::optional<HealthInfo> health_of(const World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &NpcsContext::health);
    if (!kind) return std::nullopt;
    const std::optional<ValueList> v = world::get_component(world, entity, *kind);
    if (!v) return std::nullopt;
    const std::optional<double> current = number_of(item_at(*v, 0));
    const std::optional<double> max = number_of(item_at(*v, 1));
    return HealthInfo{current.value_or(0), max.value_or(1)};
}

std::optional<schema::Vec3> npc_position(const World& world, ScriptId entity) {
    const auto found = world.script_ids.find(entity);
    if (found == world.script_ids.end()) return std::nullopt;
    const world::Transform* t = world.store.get<world::Transform>(found->second);
    if (!t) return std::nullopt;
    return t->position;
}

std::vector<ScriptId> holders_of(const World& world, world::KindIndex NpcsContext::*component) {
    const auto kind = world::kind_of(world, component);
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

std::uint32_t seconds_to_ticks(const World& world, double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    if (!(ticks > 0)) return 0;
    if (ticks >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(ticks);
}

}  // namespace morva::blocks
