#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/abilities_context.h"
#include "morva/morva-blocks/blocks/disguise/live/disguise_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/runtime/ability_reads.h"
#include "morva/morva-blocks/runtime/build_poses.h"
#include "morva/morva-blocks/runtime/build_reads.h"
#include "morva/morva-blocks/runtime/carry_reads.h"
#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/sight/world_reads.h"
#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"

namespace morva::playtest {
namespace {

using world::World;

constexpr float deg = 0.017453292519943295f;

bool spectating(const World& world, ScriptId id) {
    return world::player_mode(world, id) == world::PlayerMode::Spectating;
}

Vec3 yaw_dir(float yaw) { return Vec3{-std::sin(yaw), 0.0f, -std::cos(yaw)}; }

// The block's step card as the bot reads it: the pointer's kind byte with its name, the entity
// it names or its point.
TutorialCard bot_tutorial_card(const blocks::TutorialStepCard& card) {
    TutorialCard out;
    out.tutorial = card.id;
    out.texts = {card.text, card.desktop};
    out.pointer.kind = static_cast<std::uint8_t>(card.pointer.kind);
    out.pointer.text = card.pointer.name;
    out.pointer.entity = card.entity;
    if (card.pointer.kind == blocks::PointKind::position) {
        const auto& p = card.pointer.position;
        out.pointer.point = Vec3{p[0], p[1], p[2]};
    }
    out.step = static_cast<std::uint32_t>(card.step);
    out.steps = static_cast<std::uint32_t>(card.total);
    out.skippable = card.skippable;
    out.dim = card.dim;
    return out;
}

std::vector<SeenPlayer> seen_players(const World& world, ScriptId bot) {
    std::vector<SeenPlayer> out;
    for (ScriptId id : world::joined_player_ids(world)) {
        if (id == bot || spectating(world, id)) continue;
        const auto p = position_of(world, id);
        if (!p) continue;
        out.push_back(SeenPlayer{*p, team_name_of(world, id)});
    }
    return out;
}

std::vector<Vec3> hostile_npcs_for(const World& world, ScriptId bot) {
    const auto npc = world::kind_of(world, &blocks::NpcsContext::npc);
    if (!npc) return {};
    std::vector<blocks::NpcSeen> seen;
    const world::KindIndex kinds[] = {*npc};
    for (ScriptId id : world::query_ids(world, kinds)) {
        blocks::NpcSeen s;
        s.id = id;
        s.npc = world::get_component(world, id, *npc).value_or(schema::ValueList{});
        if (const auto p = position_of(world, id))
            s.position = std::array<float, 3>{p->x, p->y, p->z};
        seen.push_back(std::move(s));
    }
    std::string team;
    if (const auto t = world.registry.known.team) {
        if (const auto values = world::get_component(world, bot, *t); values && !values->empty()) {
            if (const std::string* text = values->front().as_str()) team = *text;
        }
    }
    std::vector<Vec3> out;
    for (const auto& p : blocks::hostile_npc_positions(seen, team))
        out.push_back({p[0], p[1], p[2]});
    return out;
}

std::optional<Vec3> waypoint_step_of(const World& world, ScriptId bot, Vec3 position) {
    const auto* target_q = bot_queries().waypoint_target;
    if (!target_q || !*target_q) return std::nullopt;
    const auto target = (*target_q)(world, bot);
    if (!target) return std::nullopt;
    std::vector<Vec3> trail;
    if (const auto* path_q = bot_queries().waypoint_path; path_q && *path_q) {
        trail = (*path_q)(world, bot);
    }
    if (trail.size() < 2) return target;
    std::size_t best = 0;
    float best_d = 0.0f;
    for (std::size_t i = 0; i + 1 < trail.size(); ++i) {
        const Vec3 a = trail[i];
        const Vec3 b = trail[i + 1];
        const float sx = b.x - a.x;
        const float sz = b.z - a.z;
        const float len2 = sx * sx + sz * sz;
        float t = 0.0f;
        if (len2 > 0.0f) {
            t = std::clamp(((position.x - a.x) * sx + (position.z - a.z) * sz) / len2, 0.0f, 1.0f);
        }
        const Vec3 q{a.x + sx * t, 0.0f, a.z + sz * t};
        const float d = horizontal_distance(q, position);
        if (i == 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    const Vec3 next = trail[best + 1];
    if (horizontal_distance(next, position) < 1.0f && best + 2 < trail.size()) {
        return trail[best + 2];
    }
    return next;
}

std::optional<SeatView> seat_view_of(const World& world, ScriptId bot) {
    const auto seat = world::vehicle::vehicle_drive_state(world, bot);
    if (!seat) return std::nullopt;
    const auto status = world::vehicle::vehicle_status(world, seat->vehicle);
    if (!status) return std::nullopt;
    const auto p = position_of(world, seat->vehicle);
    if (!p) return std::nullopt;
    return SeatView{*p, status->heading, status->speed, seat->index == 1};
}

void read_motion(const World& world, ScriptId bot, FootView& foot) {
    const auto kind = world.registry.known.motion;
    if (!kind) return;
    const auto values = world::get_component(world, bot, *kind);
    if (!values) return;
    const auto& def = world.registry.kinds[*kind];
    if (values->size() >= 3) {
        const schema::EnumType* names = nullptr;
        if (def.fields.size() >= 3) {
            if (const auto* list = def.fields[2].type.as_list()) names = list->element().as_enum();
        }
        if (const schema::ValueList* moves = (*values)[2].as_list(); moves && names) {
            for (const schema::Value& m : *moves) {
                const schema::EnumIndex* e = m.as_enum();
                if (e && e->index < names->variants.size())
                    foot.moves.push_back(names->variants[e->index]);
            }
        }
    }
    if (values->size() >= 4) {
        if (const Vec3* v = (*values)[3].as_vec3()) foot.velocity = *v;
    }
    if (values->size() >= 5) {
        if (const std::int64_t* j = (*values)[4].as_int()) {
            foot.jumps =
                *j < 0 ? 0u : static_cast<std::uint32_t>(std::min<std::int64_t>(*j, UINT32_MAX));
        }
    }
}

void ground_fan(const BotCaster& cast, Vec3 position, float base, float feet_y,
                std::vector<Vec3>& out) {
    static constexpr float offsets[] = {-75, -50, -25, 0, 25, 50, 75};
    for (float off : offsets) {
        const float h = base + off * deg;
        const float s = std::sin(h);
        const float c = std::cos(h);
        for (int k = 1; k <= 8; ++k) {
            const float d = 1.5f * static_cast<float>(k);
            const Vec3 from{position.x - s * d, feet_y + 3.0f, position.z - c * d};
            if (const auto hit = cast.walkable_below(from, 9.0f)) out.push_back(*hit);
        }
    }
}

void wall_rays(const BotCaster& cast, Vec3 position, std::vector<Vec3>& out) {
    for (int k = 0; k < 8; ++k) {
        const auto hit = cast.ray(position, yaw_dir(static_cast<float>(k) * 45.0f * deg), 2.5f);
        if (hit && hit->distance > 0.0f && std::fabs(hit->normal.y) < 0.3f)
            out.push_back(hit->position);
    }
}

std::vector<Vec3> disguise_props_for(const World& world, ScriptId bot) {
    const blocks::DisguiseContext* c = blocks::disguise_context(world);
    const auto disguise = world.registry.known.disguise;
    if (!c || !disguise || !world.registry.known.transform) return {};
    const std::string& filter = c->settings.team;
    std::string team;
    if (const auto t = world.registry.known.team) {
        if (const auto values = world::get_component(world, bot, *t); values && !values->empty()) {
            if (const std::string* text = values->front().as_str()) team = *text;
        }
    }
    if (!(filter.empty() || filter == team) || world::has_component(world, bot, *disguise))
        return {};
    std::vector<Vec3> out;
    const world::KindIndex kinds[] = {c->disguisable};
    for (ScriptId id : world::query_ids(world, kinds)) {
        if (const auto p = position_of(world, id)) out.push_back(*p);
    }
    return out;
}

void keep_reachable(std::vector<Vec3>& points, bool has_target, Vec3 position,
                    const BotCaster& cast) {
    if (has_target) return;
    std::erase_if(points, [&](const Vec3& p) {
        if (distance(p, position) > 15.0f) return true;
        const float f = horizontal_distance(p, position);
        if (f == 0.0f || !std::isfinite(1.0f / f)) return false;
        const Vec3 u{(p.x - position.x) / f, 0.0f, (p.z - position.z) / f};
        const auto hit = cast.sphere(position, u, f);
        if (!hit || hit->distance >= f - 1.5f) return false;
        if (const auto q = position_of(cast.world, hit->entity);
            q && horizontal_distance(*q, p) <= 2.5f) {
            return false;
        }
        const float reach = std::max(f - 1.5f, 0.0f);
        const Vec3 left{position.x - 1.5f * u.z, position.y, position.z + 1.5f * u.x};
        const auto a = cast.sphere(left, u, reach);
        if (!a || a->distance >= f - 1.5f) return false;
        const Vec3 right{position.x + 1.5f * u.z, position.y, position.z - 1.5f * u.x};
        const auto b = cast.sphere(right, u, reach);
        return b && b->distance < f - 1.5f;
    });
}

}  // namespace

BotView see_world(const World& world, ScriptId bot, float yaw, std::uint32_t tick,
                  const std::vector<std::string>& actions, std::uint32_t switches,
                  CastCounts* counts) {
    const BotCaster cast{world, bot, counts};
    const bool full = (switches & sight::full_sight) != 0;
    BotView view;
    view.yaw = yaw;
    view.tick = tick;
    view.tick_hz = world.tick_hz;

    // 1-2. Others, hostile NPCs, puzzle inputs.
    view.others = seen_players(world, bot);
    view.hostile_npcs = hostile_npcs_for(world, bot);
    blocks::PuzzleBotInputs puzzles = blocks::puzzle_input_for_bot(world, bot);

    // 3. Tutorial card and where it points.
    if (const auto* q = bot_queries().tutorial_card; q && *q) {
        if (const auto card = (*q)(world, bot)) view.tutorial = bot_tutorial_card(*card);
    }
    if (view.tutorial) {
        const TutorialPointer& ptr = view.tutorial->pointer;
        if (ptr.entity) {
            view.tutorial_target = position_of(world, *ptr.entity);
        } else if (ptr.point) {
            view.tutorial_target = ptr.point;
        }
    }

    // 4-5. Position and waypoint.
    view.position = position_of(world, bot).value_or(Vec3{});
    view.waypoint_step = waypoint_step_of(world, bot, view.position);
    const std::optional<Vec3> target =
        view.tutorial_target ? view.tutorial_target : view.waypoint_step;

    // 6-7. Seat, mode.
    view.vehicle = seat_view_of(world, bot);
    view.spectating = spectating(world, bot);

    // 8-12. On foot.
    if (!view.spectating && !view.vehicle) {
        FootView foot;
        bool near = false;
        for (const auto& o : view.others)
            near = near || distance(o.position, view.position) <= 12.0f;
        for (const auto& n : view.hostile_npcs) near = near || distance(n, view.position) <= 12.0f;
        read_motion(world, bot, foot);
        foot.feet = Vec3{view.position.x, view.position.y - 0.9f, view.position.z};
        if ((switches & sight::look_ahead) || target) {
            const float base = target ? yaw_toward(view.position, *target) : yaw;
            ground_fan(cast, view.position, base, foot.feet.y, foot.ground_points);
        }
        const Vec3 ahead_from{view.position.x - 0.9f * std::sin(yaw), foot.feet.y + 3.0f,
                              view.position.z - 0.9f * std::cos(yaw)};
        if (const auto hit = cast.walkable_below(ahead_from, 9.0f)) foot.ground_ahead = hit->y;
        if (const auto state = world::motion_state_name(world, bot))
            foot.state = std::string(*state);
        const Vec3 below_from{view.position.x, foot.feet.y + 3.0f, view.position.z};
        if (const auto hit = cast.walkable_below(below_from, 9.0f)) foot.ground_below = hit->y;
        foot.step_safe = foot.ground_ahead && !(*foot.ground_ahead < foot.feet.y - 1.2f);
        if (near || target || (switches & sight::probe_walls))
            wall_rays(cast, view.position, foot.wall_points);
        view.on_foot = std::move(foot);
    }

    // 13-14. Building, carrying, and whether the clearance ring is wanted.
    view.building = full && blocks::build_status_for(world, bot).has_value();
    view.carrying = blocks::carrying_of(world, bot).has_value();
    bool ring = false;
    if (!target) {
        if (!view.on_foot) {
            ring = true;
        } else {
            const std::string& s = view.on_foot->state;
            const bool ground_state = s == "walk" || s == "sprint" || s == "crouch" || s == "slide";
            ring = (ground_state && !view.on_foot->ground_below) || view.building ||
                   (switches & sight::want_clearance) || view.carrying;
        }
    }

    // 15. Team, disguises, actions, abilities, ghost.
    view.team = team_name_of(world, bot);
    view.disguise_props = disguise_props_for(world, bot);
    view.actions = actions;
    const double seconds =
        static_cast<double>(world.tick) / static_cast<double>(rate_of(world.tick_hz));
    if (const auto abilities = blocks::ability_state_at(world, bot, seconds)) {
        for (const auto& b : abilities->views) {
            if (b.castability == blocks::AbilityCastability::ready)
                view.usable_abilities.push_back(b.id);
        }
    }
    if (full) {
        if (const auto ghost = blocks::build_ghost_for(world, bot, 0)) {
            world::PlacePress place;
            place.moving = ghost->moving ? 1 : 0;
            place.piece = ghost->piece;
            place.point = ghost->centre_mm;
            place.orientation = {ghost->index, ghost->face, ghost->turn};
            view.build_ghost = place;
        }
    }

    // 16. Press points, plates, the interact claim, egg stands.
    view.press_points = std::move(puzzles.presses);
    keep_reachable(view.press_points, target.has_value(), view.position, cast);
    view.plate_points = std::move(puzzles.plates);
    keep_reachable(view.plate_points, target.has_value(), view.position, cast);
    view.can_press = world::first_press_claim(world, bot).has_value();
    if (full) {
        if (const auto* q = bot_queries().egg_stands; q && *q) {
            view.egg_stands = (*q)(world, bot);
            keep_reachable(view.egg_stands, target.has_value(), view.position, cast);
        }
    }

    // 17. Vehicles the bot may board.
    if (const auto vehicle_kind = world.registry.known.vehicle) {
        const world::KindIndex kinds[] = {*vehicle_kind};
        for (ScriptId id : world::query_ids(world, kinds)) {
            const auto status = world::vehicle::vehicle_status(world, id);
            if (!status || status->driver) continue;
            const bool counted =
                status->owner ? (!status->locked || *status->owner == bot) : !status->locked;
            if (!counted) continue;
            if (const auto p = position_of(world, id)) view.free_vehicles.push_back(*p);
        }
    }

    // 18. Grabbables and being carried.
    if (full) {
        if (const auto* q = bot_queries().grabbables; q && *q) {
            for (const auto& g : (*q)(world)) view.grabbables.push_back(g.position);
            keep_reachable(view.grabbables, target.has_value(), view.position, cast);
        }
    }
    view.carried = blocks::play_has(world, bot, &blocks::PhysicsPlayContext::carried);

    // 19. The clearance ring.
    if (ring) {
        for (int k = 0; k < 8; ++k) {
            const auto hit =
                cast.sphere(view.position, yaw_dir(static_cast<float>(k) * 45.0f * deg), 20.0f);
            view.clearance.push_back(hit ? hit->distance : 20.0f);
        }
    }

    // 20-21. Combat and the lobby.
    view.combat = blocks::health_context(world) &&
                  (blocks::weapons::weapons_context(world) || blocks::abilities_context(world));
    if (const auto* q = bot_queries().lobby_ready; q && *q) {
        view.ready_wanted = (*q)(world, bot) == blocks::LobbyReady::not_ready;
    }

    // 22-23. Emotes and trades.
    if (const auto* q = bot_queries().emote; q && *q) {
        for (auto& [id, label] : (*q)(world, bot)) view.emotes.push_back(std::move(id));
    }
    if (full) {
        if (const auto* q = bot_queries().trade; q && *q) {
            if (const auto trade = (*q)(world, bot)) {
                view.trade =
                    TradeOffer{std::to_string(trade->version), trade->stage,
                               trade->offerable ? std::optional(trade->index) : std::nullopt,
                               trade->mine == 0};
            }
        }
    }

    // 24. Item-bar slots whose item declares a move.
    const auto declares_move = [](const dravo::package::ItemDef& item) {
        return std::ranges::any_of(item.extra, [](const auto& e) { return e.key == "move"; });
    };
    if (std::ranges::any_of(world.items, declares_move)) {
        if (const auto bar = blocks::read_inventory(world, bot)) {
            const std::size_t n =
                std::min<std::size_t>({bar->items.size(), bar->counts.size(), 256});
            for (std::size_t i = 0; i < n; ++i) {
                if (bar->counts[i] > 0 && !bar->items[i].empty() &&
                    declares_move(world::item_info(world, bar->items[i]))) {
                    view.move_item_slots.push_back(static_cast<std::uint8_t>(i));
                }
            }
        }
    }
    return view;
}

BotView clone_bot_view(const BotView& view) { return view; }

}  // namespace morva::playtest
