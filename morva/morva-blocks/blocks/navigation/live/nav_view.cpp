#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-gameui/notices.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::size_t view_mark_limit = 128;
// The npcs block's settings read here.
constexpr std::size_t npc_kinds_at = 0, npc_names_at = 9, npc_talk_at = 15;

struct TeamColour {
    const char* name;
    std::array<float, 3> color;
};
constexpr std::array<TeamColour, 8> team_colours{{{"red", {0.9f, 0.12f, 0.1f}},
                                                  {"blue", {0.12f, 0.35f, 1.0f}},
                                                  {"green", {0.15f, 0.8f, 0.2f}},
                                                  {"yellow", {1.0f, 0.85f, 0.1f}},
                                                  {"purple", {0.55f, 0.2f, 0.9f}},
                                                  {"orange", {1.0f, 0.45f, 0.05f}},
                                                  {"cyan", {0.1f, 0.85f, 0.95f}},
                                                  {"pink", {1.0f, 0.4f, 0.7f}}}};
static_assert(team_colours.size() == 8);

constexpr std::array<float, 3> quest_colour{1.0f, 0.62f, 0.05f};
constexpr std::array<float, 3> shop_colour{1.0f, 0.78f, 0.1f};
constexpr std::array<float, 3> station_colour{0.85f, 0.55f, 0.25f};
constexpr std::array<float, 3> enemy_colour{1.0f, 0.12f, 0.1f};
constexpr std::array<float, 3> npc_colour{0.55f, 0.95f, 0.55f};

// What the viewer may look at: everything for a viewer who is no joined player, and everything
// while no entity holds a `Phase` (each entity then shares the viewer's place).
struct Sight {
    const world::World& world;
    std::optional<world::PlayerKey> key;
    bool sees(ScriptId entity) const { return !key || world::same_phase(world, *key, entity); }
};

std::vector<HeldComponent> holders(const world::World& world, std::string_view name) {
    std::vector<HeldComponent> out;
    const auto kind = world::component_by_name(world.registry, name);
    if (!kind) return out;
    for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
        if (auto values = world::get_component(world, id, *kind))
            out.push_back({id, std::move(*values)});
    }
    return out;
}

void add_seen(std::vector<NavigationMark>& into, std::vector<NavMark> marks, const Sight& sight) {
    for (NavMark& m : marks) {
        if (!sight.sees(m.entity)) continue;
        into.push_back({std::move(m.icon), std::move(m.label), m.entity, m.color,
                        m.objective ? MarkClass::objective : MarkClass::place});
    }
}

void quest_mark(const world::World& world, ScriptId viewer, std::vector<NavigationMark>& out) {
    const auto log = read_quest_log(world, viewer);
    if (!log) return;
    const auto entry = std::find_if(log->active.begin(), log->active.end(),
                                    [&](const QuestEntry& e) { return e.id == log->tracked; });
    if (entry == log->active.end()) return;
    const std::vector<QuestDef> quests = world_quests(world);
    const auto quest = std::find_if(quests.begin(), quests.end(),
                                    [&](const QuestDef& q) { return q.id == entry->id; });
    if (quest == quests.end() || entry->step >= static_cast<std::int64_t>(quest->steps.size()))
        return;
    const QuestStep& step = quest->steps[static_cast<std::size_t>(entry->step)];
    if (step.target.empty()) return;
    const auto target = world::entity_by_name(world, step.target);
    if (!target) return;
    out.push_back({"star", step.text.empty() ? quest->name : step.text, *target, quest_colour,
                   MarkClass::objective});
}

void checkpoint_mark(const world::World& world, ScriptId viewer, std::vector<NavigationMark>& out) {
    const auto record = respawn_of(world, viewer);
    if (!record) return;
    std::optional<CheckpointEntry> next;
    for (const CheckpointEntry& entry : checkpoint_entries(world)) {
        if (entry.order > record->checkpoint && (!next || entry.order < next->order)) next = entry;
    }
    if (!next) return;
    out.push_back({"flag", fmt::format("Checkpoint {}", next->order), next->entity, quest_colour,
                   MarkClass::objective});
}

std::string player_name(const world::World& world, ScriptId player) {
    const auto kind = world::component_by_name(world.registry, "Player");
    if (!kind) return {};
    const auto values = world::get_component(world, player, *kind);
    return values ? std::string(text_of(item_at(*values, 0))) : std::string();
}

void npc_marks(const world::World& world, std::string_view team, const Sight& sight,
               std::vector<NavigationMark>& out) {
    if (!world::block_entry(world, "npcs")) return;
    const std::span<const Value> settings = world::block_settings(world, "npcs");
    if (!bool_of(item_at(settings, npc_talk_at), true)) return;
    std::vector<NpcSeen> seen;
    for (HeldComponent& npc : holders(world, "Npc")) {
        if (!sight.sees(npc.id)) continue;
        NpcSeen s{npc.id, std::move(npc.values), std::nullopt};
        if (const auto p = world::position_of(world, s.id)) s.position = {{p->x, p->y, p->z}};
        seen.push_back(std::move(s));
    }
    const std::vector<std::string> kinds = list_texts(item_at(settings, npc_kinds_at));
    const std::vector<std::string> names = list_texts(item_at(settings, npc_names_at));
    for (const TalkMark& m : talk_marks(seen, team, kinds, names))
        out.push_back({"chat", m.name, m.npc, npc_colour, MarkClass::place});
}

bool finite3(const std::array<float, 3>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

std::array<float, 3> team_colour(const world::World& world, std::string_view name) {
    for (const TeamColour& row : team_colours) {
        if (name == row.name) return row.color;
    }
    const std::vector<std::string> names = team_names(world);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) return team_colours[0].color;
    return team_colours[static_cast<std::size_t>(at - names.begin()) % team_colours.size()].color;
}

std::optional<NavigationView> gather_view(const world::World& world, ScriptId viewer) {
    if (world::block_settings(world, "navigation").empty()) return std::nullopt;
    const NavigationSettings s = navigation_settings(world);
    const PlayerMarksState own = player_marks_of(world, viewer);
    const std::string team = player_team(world, viewer).value_or("");
    const auto entry = world::player_entry(world, viewer);
    const bool places = !named_component_holders(world, "Phase").empty();
    const Sight sight{world, entry && places ? std::optional(entry->first) : std::nullopt};

    std::vector<NavigationMark> all;
    for (const OwnMark& m : own.marks) {
        all.push_back(
            {m.spec.icon, m.spec.label, m.entity, m.spec.color,
             m.spec.kind == NavigationKind::objective ? MarkClass::objective : MarkClass::place});
    }
    add_seen(all,
             marker_marks(holders(world, "Marker"), static_cast<std::size_t>(s.max_markers), team,
                          own.revealed),
             sight);
    if (s.auto_on(AutoMark::quest)) quest_mark(world, viewer, all);
    if (s.auto_on(AutoMark::shops)) {
        add_seen(all, shop_marks(holders(world, "Shop"), "coin", shop_colour), sight);
        add_seen(all, station_marks(holders(world, "CraftingStation"), "hammer", station_colour),
                 sight);
    }
    if (s.auto_on(AutoMark::checkpoints)) checkpoint_mark(world, viewer, all);
    const bool teammates = s.show_teammates && s.auto_on(AutoMark::teammates) && !team.empty();
    for (ScriptId other : world::active_player_ids(world)) {
        if (other == viewer || !sight.sees(other)) continue;
        const std::string theirs = player_team(world, other).value_or("");
        if (teammates && theirs == team) {
            all.push_back({"", player_name(world, other), other, team_colour(world, theirs),
                           MarkClass::teammate});
        } else if (s.show_enemies && !theirs.empty() && theirs != team) {
            all.push_back({"", player_name(world, other), other, enemy_colour, MarkClass::enemy});
        }
    }
    if (s.auto_on(AutoMark::npcs)) npc_marks(world, team, sight, all);

    NavigationView view;
    std::set<ScriptId> taken{viewer};
    // Each mark is looked at in one of the two passes only, so it can be moved.
    for (const bool objectives : {true, false}) {
        for (NavigationMark& m : all) {
            if ((m.mark_class == MarkClass::objective) != objectives) continue;
            if (view.marks.size() >= view_mark_limit) break;
            if (!taken.insert(m.entity).second) continue;
            view.marks.push_back(std::move(m));
        }
    }
    view.waypoint = waypoint_of(world, viewer);
    if (view.waypoint) view.trail = view.waypoint->trail;
    return view;
}

dravo::net::ui::NavView navigation_view(NavigationView view) {
    dravo::net::ui::NavView out;
    for (const NavigationMark& m : view.marks) {
        if (!finite3(m.color)) continue;
        out.marks.push_back({m.entity, m.mark_class == MarkClass::objective, m.icon,
                             schema::Rgb{m.color[0], m.color[1], m.color[2]}, m.label});
    }
    for (const auto& p : view.trail) out.trail.push_back({p[0], p[1], p[2]});
    if (view.waypoint && finite3(view.waypoint->position)) {
        const WaypointState& w = *view.waypoint;
        out.waypoint = dravo::net::ui::WaypointDto{
            {w.position[0], w.position[1], w.position[2]}, w.target, w.label, w.icon};
    }
    return gameui::trim_nav_view(std::move(out));
}

std::optional<dravo::net::ui::NavView> gather_marks_for(world::World& world,
                                                        world::PlayerKey player) {
    const auto entity = world::player_character_id(world, player);
    if (!entity) return std::nullopt;
    auto view = gather_view(world, *entity);
    if (!view) return std::nullopt;
    return navigation_view(std::move(*view));
}

}  // namespace morva::blocks
