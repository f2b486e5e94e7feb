#include "morva/morva-blocks/blocks/npcs/reads/npcs_context.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

using world::World;

namespace {

using PerKind = ValueList NpcsSettings::*;

// The item of a per-kind list at a kind's position in `kinds`.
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
    // NPC speeds scale against the players' walk, held to at least 0.1; 5 without the
    // controller.
    const std::span<const Value> controller = world::block_settings(r.world(), "player_controller");
    if (!controller.empty())
        c.player_walk_speed =
            std::max<double>(read_controller_settings(controller).walk_speed, 0.1);
    c.npc = r.component("Npc");
    c.patrol = r.component("Patrol");
    c.home = r.component("Home");
    c.spawner = r.component("Spawner");
    c.wave = r.component("Wave");
    c.ladder = r.kind("Ladder");
    c.lift = r.kind("Lift");
    c.transform = r.kind("Transform");
    c.transform_fields = transform_fields(r);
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
    static const NpcsSettings defaults;
    return defaults;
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

const KindProfile* kind_profile(const World& world, std::string_view kind) {
    const NpcKind* k = npc_kind(world, kind);
    return k ? &k->profile : nullptr;
}

std::optional<NpcRecord> npc_of(const World& world, ScriptId id) {
    return world::record<NpcRecord>(world, id, &NpcsContext::npc);
}

}  // namespace morva::blocks
