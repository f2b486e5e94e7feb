#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"

#include <cmath>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-names/tag.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

using world::World;

namespace {

using PerKind = ValueList NpcsSettings::*;

const Value* per_kind(const NpcsSettings& settings, PerKind setting, std::size_t index) {
    return item_at(settings.*setting, index);
}

double per_kind_number(const NpcsSettings& settings, PerKind setting, std::size_t index,
                       double fallback) {
    const Value* v = per_kind(settings, setting, index);
    return v && v->as_float() ? *v->as_float() : fallback;
}

std::string per_kind_text(const NpcsSettings& settings, PerKind setting, std::size_t index,
                          std::string fallback) {
    const Value* v = per_kind(settings, setting, index);
    return v && v->as_str() ? std::string(text_of(v)) : fallback;
}

// The record of the kind at `i` of the per-kind lists.
NpcKind read_kind(const NpcsSettings& settings, std::string kind, std::size_t i) {
    NpcKind k;
    KindProfile& p = k.profile;
    p.kind = std::move(kind);
    if (const Value* b = per_kind(settings, &NpcsSettings::behaviours, i)) {
        const std::optional<std::uint16_t> index = enum_of(b);
        if (index && *index < npc_behaviour_count) p.behaviour = *index;
    }
    p.health = per_kind_number(settings, &NpcsSettings::health, i, p.health);
    p.speed = per_kind_number(settings, &NpcsSettings::speed, i, p.speed);
    p.aggro = per_kind_number(settings, &NpcsSettings::aggro, i, p.aggro);
    p.leash = per_kind_number(settings, &NpcsSettings::leash, i, p.leash);
    p.flee_at = per_kind_number(settings, &NpcsSettings::flee_at, i, p.flee_at);
    p.weapon = per_kind_text(settings, &NpcsSettings::weapons, i, p.weapon);
    p.team = per_kind_text(settings, &NpcsSettings::team, i, p.team);
    p.outfit = per_kind_text(settings, &NpcsSettings::outfits, i, p.outfit);
    k.name = per_kind_text(settings, &NpcsSettings::names, i, "");
    k.scale = per_kind_number(settings, &NpcsSettings::scale, i, 1);
    k.model = per_kind_text(settings, &NpcsSettings::models, i, "");
    return k;
}

// The kinds' records and texts of a settings struct.
void read_kinds(const NpcsSettings& settings, NpcsContext& c) {
    c.kind_texts = per_kind_texts(settings.kinds);
    c.name_texts = per_kind_texts(settings.names);
    if (settings.kinds.empty()) {
        c.kinds.push_back(read_kind(settings, "zombie", 0));
        return;
    }
    for (std::size_t i = 0; i < settings.kinds.size(); ++i)
        c.kinds.push_back(read_kind(settings, c.kind_texts[i], i));
}

// The records of the default settings, for a world without the block.
const NpcsContext& default_kinds() {
    static const NpcsContext c = [] {
        NpcsContext out;
        out.settings = npcs_settings_table().defaults();
        read_kinds(out.settings, out);
        return out;
    }();
    return c;
}

const NpcsContext& kinds_of(const World& world) {
    const NpcsContext* c = npcs_context(world);
    return c ? *c : default_kinds();
}

}  // namespace

NpcsContext resolve_npcs_context(world::ContextResolver& r) {
    NpcsContext c;
    c.settings = r.settings(npcs_settings_table());
    read_kinds(c.settings, c);
    // NPC speeds scale against the players' walk (the controller's first setting), held to
    // at least 0.1; 5 without it.
    const std::span<const Value> controller = world::block_settings(r.world(), "player_controller");
    if (const std::optional<double> walk =
            controller.empty() ? std::nullopt : number_of(&controller[0]))
        c.player_walk_speed = std::max(*walk, 0.1);
    c.npc = r.component("Npc");
    c.patrol = r.component("Patrol");
    c.home = r.component("Home");
    c.spawner = r.component("Spawner");
    c.wave = r.component("Wave");
    c.ladder = r.kind("Ladder");
    c.lift = r.kind("Lift");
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
    return world::record<NpcRecord>(world, id, &NpcsContext::npc);
}

void put_component_if_changed(World& world, ScriptId id, world::KindIndex NpcsContext::*component,
                              ValueList values) {
    const auto kind = world::kind_of(world, component);
    if (!kind) return;
    std::optional<ValueList> spare;
    const ValueList* current = world::component_values_or_copy(world, id, *kind, spare);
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

const NpcKind* npc_kind(const World& world, std::string_view kind) {
    for (const NpcKind& k : kinds_of(world).kinds)
        if (k.profile.kind == kind) return &k;
    return nullptr;
}

std::span<const std::string> npc_kind_texts(const World& world) {
    return kinds_of(world).kind_texts;
}

std::span<const std::string> npc_name_texts(const World& world) {
    return kinds_of(world).name_texts;
}

std::optional<KindProfile> kind_profile(const World& world, std::string_view kind) {
    const NpcKind* k = npc_kind(world, kind);
    if (!k) return std::nullopt;
    return k->profile;
}

KindLabel npc_kind_label(const World& world, std::string_view kind) {
    KindLabel label;
    const NpcKind* k = npc_kind(world, kind);
    if (!k) return label;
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
    if (look.name.empty()) look.name = npc_default_name(npc->kind);
    look.scale = k ? k->scale : 1;
    look.dead = npc->state == npc_dead;
    if (k && !k->model.empty()) look.model = k->model;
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
    std::optional<ValueList> spare;
    const ValueList* v = world::component_values_or_copy(world, entity, *kind, spare);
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

namespace {

std::vector<ScriptId> holders_of_kind(const World& world, std::optional<world::KindIndex> kind) {
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

}  // namespace

std::vector<ScriptId> holders_of(const World& world, world::KindIndex NpcsContext::*component) {
    return holders_of_kind(world, world::kind_of(world, component));
}

std::vector<ScriptId> holders_of(const World& world,
                                 std::optional<world::KindIndex> NpcsContext::*component) {
    return holders_of_kind(world, world::kind_of(world, component));
}

std::uint32_t seconds_to_ticks(const World& world, double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    if (!(ticks > 0)) return 0;
    if (ticks >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(ticks);
}

}  // namespace morva::blocks
