/*
 * Fills a bot's view for one tick by reading the world and casting into it, without changing it.
 * The steps share one Sight and their order matters: the opponents are listed first because the
 * on-foot step measures nearness by them, and the tutorial step runs before the place step, which
 * settles the target. Later steps aim the ground fan, drop the clearance ring or leave lists
 * unfiltered by that target. The switches add the optional parts, and a query no block registered
 * leaves its part of the view empty.
 */
#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"
#include "morva/morva-blocks/blocks/build/reads/build_poses.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/disguise/reads/disguise_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/npcs/npc_reads.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/sight/world_reads.h"
#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move.h"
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

// Yaw 0 looks along -z and a positive yaw turns toward -x: 90 degrees gives (-1, 0, 0). The fan
// and the ground probe ahead use the same signs.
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
        // The bot itself and spectators are left out, and so is a player without a position, since
        // each entry needs one.
        if (id == bot || spectating(world, id)) continue;
        const auto p = playtest::position_of(world, id);
        if (!p) continue;
        out.push_back(SeenPlayer{*p, team_name_of(world, id)});
    }
    return out;
}

// Gathers a record for each NPC and leaves the choice of the hostile ones to
// hostile_npc_positions, which gets the bot's team. An NPC without a position is still passed on,
// with that field unset.
std::vector<Vec3> hostile_npcs_for(const World& world, ScriptId bot) {
    const auto npc = world::kind_of(world, &blocks::NpcsContext::npc);
    if (!npc) return {};
    std::vector<blocks::NpcSeen> seen;
    const world::KindIndex kinds[] = {*npc};
    for (ScriptId id : world::query_ids(world, kinds)) {
        blocks::NpcSeen s;
        s.id = id;
        s.npc = world::get_component(world, id, *npc).value_or(schema::ValueList{});
        if (const auto p = playtest::position_of(world, id))
            s.position = std::array<float, 3>{p->x, p->y, p->z};
        seen.push_back(std::move(s));
    }
    // The name stays empty if the world has no team kind, the bot has no value for it, or its
    // first value is not text.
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

// Turns the waypoint's trail into the next point to walk to: finds the trail segment nearest the
// bot, measured flat, and takes its far end. With the trail (0,0), (10,0), (20,0) in x and z, a
// bot at (4,1) is nearest the first segment and gets (10,0).
std::optional<Vec3> waypoint_step_of(const World& world, ScriptId bot, Vec3 position) {
    const auto* target_q = bot_queries().waypoint_target;
    if (!target_q || !*target_q) return std::nullopt;
    const auto target = (*target_q)(world, bot);
    if (!target) return std::nullopt;
    std::vector<Vec3> trail;
    if (const auto* path_q = bot_queries().waypoint_path; path_q && *path_q) {
        trail = (*path_q)(world, bot);
    }
    // One point makes no segment, so the bot heads straight for the target.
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
        // Two equal trail points give a length of zero; t then stays 0 and the division is
        // skipped.
        if (len2 > 0.0f) {
            t = std::clamp(((position.x - a.x) * sx + (position.z - a.z) * sz) / len2, 0.0f, 1.0f);
        }
        const Vec3 q{a.x + sx * t, 0.0f, a.z + sz * t};
        const float d = horizontal_distance(q, position);
        // The first segment seeds the best distance, and the strict comparison keeps the earlier
        // segment on a tie, as at a shared corner.
        if (i == 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    const Vec3 next = trail[best + 1];
    // Within 1 m of the point the bot is sent on to the one after, so it does not stop at each
    // corner: at (9.5,0) on the trail above it gets (20,0). The last point has no successor and is
    // kept.
    if (horizontal_distance(next, position) < 1.0f && best + 2 < trail.size()) {
        return trail[best + 2];
    }
    return next;
}

// Seat, vehicle status and vehicle position must all be there; if one is missing the view has no
// vehicle, and see_on_foot goes on as for a bot on foot.
std::optional<SeatView> seat_view_of(const World& world, ScriptId bot) {
    const auto seat = world::vehicle::vehicle_drive_state(world, bot);
    if (!seat) return std::nullopt;
    const auto status = world::vehicle::vehicle_status(world, seat->vehicle);
    if (!status) return std::nullopt;
    const auto p = playtest::position_of(world, seat->vehicle);
    if (!p) return std::nullopt;
    return SeatView{*p, status->heading, status->speed, seat->index == 1};
}

void read_motion(const World& world, ScriptId bot, FootView& foot) {
    const auto kind = world.registry.known.motion;
    if (!kind) return;
    const auto values = world::get_component(world, bot, *kind);
    if (!values) return;
    const auto& def = world.registry.kinds[*kind];
    // The component is read by position: 2 holds the moves, 3 the velocity, 4 the jumps. Each size
    // is checked by itself, so a shorter record still gives the parts it has.
    if (values->size() >= 3) {
        const schema::EnumType* names = nullptr;
        if (def.fields.size() >= 3) {
            // The values hold only enum indices; the names come from the kind's definition, and an
            // index beyond its variants is skipped.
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
            // Clamped before the cast, which would otherwise wrap: -1 becomes 0, and 5000000000
            // becomes 4294967295.
            foot.jumps =
                *j < 0 ? 0u : static_cast<std::uint32_t>(std::min<std::int64_t>(*j, UINT32_MAX));
        }
    }
}

// Probes 7 directions, 25 degrees apart, at 8 distances from 1.5 to 12 m, so up to 56 points come
// out, each direction from near to far. A spot without walkable ground adds nothing, so an index
// into the list does not tell the direction.
void ground_fan(const BotCaster& cast, Vec3 position, float base, float feet_y,
                std::vector<Vec3>& out) {
    static constexpr float offsets[] = {-75, -50, -25, 0, 25, 50, 75};
    for (float off : offsets) {
        const float h = base + off * deg;
        const float s = std::sin(h);
        const float c = std::cos(h);
        for (int k = 1; k <= 8; ++k) {
            const float d = 1.5f * static_cast<float>(k);
            // Starts 3 m above the feet and looks 9 m down, so it finds ground from 3 m higher to
            // 6 m lower than the bot stands.
            const Vec3 from{position.x - s * d, feet_y + 3.0f, position.z - c * d};
            if (const auto hit = cast.walkable_below(from, 9.0f)) out.push_back(*hit);
        }
    }
}

void wall_rays(const BotCaster& cast, Vec3 position, std::vector<Vec3>& out) {
    for (int k = 0; k < 8; ++k) {
        const auto hit = cast.ray(position, yaw_dir(static_cast<float>(k) * 45.0f * deg), 2.5f);
        // A normal with |y| under 0.3 belongs to a surface within about 17 degrees of upright, so
        // floors and gentle ramps do not count as walls. A hit at distance 0 is dropped, as the
        // ray began on or inside the thing.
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
    // An empty team setting lets each team disguise itself. A bot that already wears a disguise
    // gets no props.
    if (!(filter.empty() || filter == team) || world::has_component(world, bot, *disguise))
        return {};
    std::vector<Vec3> out;
    const world::KindIndex kinds[] = {c->disguisable};
    for (ScriptId id : world::query_ids(world, kinds)) {
        if (const auto p = playtest::position_of(world, id)) out.push_back(*p);
    }
    return out;
}

void keep_reachable(std::vector<Vec3>& points, bool has_target, Vec3 position,
                    const BotCaster& cast) {
    // With a target the bot is steered there, so the list is left whole and the casts are saved.
    if (has_target) return;
    // True drops the point. For a point 10 m away, the sweep toward it must get 8.5 m far; if it
    // stops at 8 m, the point survives only if the thing hit lies beside it or one of two parallel
    // sweeps gets through.
    std::erase_if(points, [&](const Vec3& p) {
        // This limit counts height too, while the sweeps below run level at the bot's own height.
        if (distance(p, position) > 15.0f) return true;
        const float f = horizontal_distance(p, position);
        // A point straight above or below has no flat direction, and for a tiny f the inverse
        // overflows to infinity; such a point is kept without a cast.
        if (f == 0.0f || !std::isfinite(1.0f / f)) return false;
        const Vec3 u{(p.x - position.x) / f, 0.0f, (p.z - position.z) / f};
        const auto hit = cast.sphere(position, u, f);
        if (!hit || hit->distance >= f - 1.5f) return false;
        // The sweep may have struck the very thing that stands at the point, such as a button's
        // body, so a hit on an entity within 2.5 m of it does not count as blocked.
        if (const auto q = playtest::position_of(cast.world, hit->entity);
            q && horizontal_distance(*q, p) <= 2.5f) {
            return false;
        }
        const float reach = std::max(f - 1.5f, 0.0f);
        // The same sweep again, from 1.5 m to either side, lets the bot walk round a narrow
        // obstacle. One free lane keeps the point; it is dropped only when both are blocked too.
        const Vec3 left{position.x - 1.5f * u.z, position.y, position.z + 1.5f * u.x};
        const auto a = cast.sphere(left, u, reach);
        if (!a || a->distance >= f - 1.5f) return false;
        const Vec3 right{position.x + 1.5f * u.z, position.y, position.z - 1.5f * u.x};
        const auto b = cast.sphere(right, u, reach);
        return b && b->distance < f - 1.5f;
    });
}

// One bot's look at the world, handed from step to step: the view filled in, the point the
// bot is steered toward (the tutorial's, else the waypoint's) and the switches.
struct Sight {
    const World& world;
    ScriptId bot;
    float yaw;
    std::uint32_t switches;
    const BotCaster& cast;
    BotView& view;
    // Worked out from `switches`, which is declared earlier and so already set; see_world passes
    // only the first six members.
    bool full = (switches & sight::full_sight) != 0;
    // Empty until see_place has run, so a step that depends on it has to come after.
    std::optional<Vec3> target;
    blocks::PuzzleBotInputs puzzles;
};

// Step: where the tutorial's step card points, an entity's position or its point.
void see_tutorial(Sight& s) {
    BotView& view = s.view;
    if (const auto* q = bot_queries().tutorial_card; q && *q) {
        if (const auto card = (*q)(s.world, s.bot)) view.tutorial = bot_tutorial_card(*card);
    }
    if (!view.tutorial) return;
    const TutorialPointer& ptr = view.tutorial->pointer;
    // The entity wins over a fixed point. If it has no position the tutorial gives no target, and
    // see_place falls back to the waypoint.
    if (ptr.entity) {
        view.tutorial_target = playtest::position_of(s.world, *ptr.entity);
    } else if (ptr.point) {
        view.tutorial_target = ptr.point;
    }
}

// Step: the bot's position, its next waypoint, the point it heads for, its seat and mode.
void see_place(Sight& s) {
    BotView& view = s.view;
    // A bot without a position is looked at from the origin, so the later casts still have a
    // starting point.
    view.position = playtest::position_of(s.world, s.bot).value_or(Vec3{});
    view.waypoint_step = waypoint_step_of(s.world, s.bot, view.position);
    s.target = view.tutorial_target ? view.tutorial_target : view.waypoint_step;
    view.vehicle = seat_view_of(s.world, s.bot);
    view.spectating = spectating(s.world, s.bot);
}

// Step: on foot, the motion, the ground (a fan toward the target or ahead when asked, just
// ahead and just below) and, near others or a target or when asked, the walls around.
void see_on_foot(Sight& s) {
    BotView& view = s.view;
    // Leaves on_foot unset for a spectator or a seated bot, which wants_clearance_ring reads as
    // off foot.
    if (view.spectating || view.vehicle) return;
    const BotCaster& cast = s.cast;
    FootView foot;
    bool near = false;
    for (const auto& o : view.others) near = near || distance(o.position, view.position) <= 12.0f;
    for (const auto& n : view.hostile_npcs) near = near || distance(n, view.position) <= 12.0f;
    read_motion(s.world, s.bot, foot);
    // The position is taken as 0.9 m above the soles; the height checks below all measure from the
    // feet.
    foot.feet = Vec3{view.position.x, view.position.y - 0.9f, view.position.z};
    if ((s.switches & sight::look_ahead) || s.target) {
        // The fan opens toward the target even when the bot faces elsewhere, since that is where
        // it will step next; without a target it follows the yaw.
        const float base = s.target ? yaw_toward(view.position, *s.target) : s.yaw;
        ground_fan(cast, view.position, base, foot.feet.y, foot.ground_points);
    }
    const Vec3 ahead_from{view.position.x - 0.9f * std::sin(s.yaw), foot.feet.y + 3.0f,
                          view.position.z - 0.9f * std::cos(s.yaw)};
    if (const auto hit = cast.walkable_below(ahead_from, 9.0f)) foot.ground_ahead = hit->y;
    if (const auto state = world::motion_state_name(s.world, s.bot))
        foot.state = std::string(*state);
    const Vec3 below_from{view.position.x, foot.feet.y + 3.0f, view.position.z};
    if (const auto hit = cast.walkable_below(below_from, 9.0f)) foot.ground_below = hit->y;
    // Safe means ground was found and lies at most 1.2 m below the feet: with feet at 10, ground
    // at 9 passes and at 8.5 does not. Higher ground passes too, so this says nothing of walls.
    foot.step_safe = foot.ground_ahead && !(*foot.ground_ahead < foot.feet.y - 1.2f);
    if (near || s.target || (s.switches & sight::probe_walls))
        wall_rays(cast, view.position, foot.wall_points);
    view.on_foot = std::move(foot);
}

// Whether the clearance ring is wanted: never with a target; off foot always; on foot when
// the ground is lost under a ground state, while building or carrying, or when asked.
bool wants_clearance_ring(const Sight& s) {
    const BotView& view = s.view;
    if (s.target) return false;
    if (!view.on_foot) return true;
    const std::string& state = view.on_foot->state;
    const bool ground_state =
        state == "walk" || state == "sprint" || state == "crouch" || state == "slide";
    // Reads `building` and `carrying`, so see_world has to set both before it asks.
    return (ground_state && !view.on_foot->ground_below) || view.building ||
           (s.switches & sight::want_clearance) || view.carrying;
}

// Step: team, disguise props, actions, the abilities ready to cast and, with full sight, the
// build ghost.
void see_own_kit(Sight& s, const std::vector<std::string>& actions) {
    const World& world = s.world;
    BotView& view = s.view;
    view.team = team_name_of(world, s.bot);
    view.disguise_props = disguise_props_for(world, s.bot);
    view.actions = actions;
    // Done in double because a float can no longer hold each tick exactly beyond 16777216.
    const double seconds =
        static_cast<double>(world.tick) / static_cast<double>(rate_of(world.tick_hz));
    if (const auto abilities = blocks::ability_state_at(world, s.bot, seconds)) {
        for (const auto& b : abilities->views) {
            if (b.castability == blocks::AbilityCastability::ready)
                view.usable_abilities.push_back(b.id);
        }
    }
    if (!s.full) return;
    if (const auto ghost = blocks::build_ghost_for(world, s.bot, 0)) {
        world::PlacePress place;
        place.moving = ghost->moving ? 1 : 0;
        place.piece = ghost->piece;
        place.point = ghost->centre_mm;
        place.orientation = {ghost->index, ghost->face, ghost->turn};
        view.build_ghost = place;
    }
}

// Step: press points, plates, the interact claim and, with full sight, egg stands; each list
// kept to what the bot can reach.
void see_presses(Sight& s) {
    BotView& view = s.view;
    const bool has_target = s.target.has_value();
    // The puzzle lists are moved out of the Sight, so this step can run only once per look.
    view.press_points = std::move(s.puzzles.presses);
    keep_reachable(view.press_points, has_target, view.position, s.cast);
    view.plate_points = std::move(s.puzzles.plates);
    keep_reachable(view.plate_points, has_target, view.position, s.cast);
    view.can_press = world::first_press_claim(s.world, s.bot).has_value();
    if (!s.full) return;
    if (const auto* q = bot_queries().egg_stands; q && *q) {
        view.egg_stands = (*q)(s.world, s.bot);
        keep_reachable(view.egg_stands, has_target, view.position, s.cast);
    }
}

// Step: the vehicles without a driver the bot may board (unlocked, or locked and its own).
void see_free_vehicles(Sight& s) {
    const auto vehicle_kind = s.world.registry.known.vehicle;
    if (!vehicle_kind) return;
    const world::KindIndex kinds[] = {*vehicle_kind};
    for (ScriptId id : world::query_ids(s.world, kinds)) {
        const auto status = world::vehicle::vehicle_status(s.world, id);
        if (!status || status->driver) continue;
        const bool counted =
            status->owner ? (!status->locked || *status->owner == s.bot) : !status->locked;
        if (!counted) continue;
        // These positions do not pass through keep_reachable, so a vehicle behind a wall or far
        // away is listed too.
        if (const auto p = playtest::position_of(s.world, id)) s.view.free_vehicles.push_back(*p);
    }
}

// Step: with full sight the reachable grabbables; whether the bot is being carried.
void see_grabbables(Sight& s) {
    BotView& view = s.view;
    if (s.full) {
        if (const auto* q = bot_queries().grabbables; q && *q) {
            for (const auto& g : (*q)(s.world)) view.grabbables.push_back(g.position);
            keep_reachable(view.grabbables, s.target.has_value(), view.position, s.cast);
        }
    }
    view.carried = blocks::play_has(s.world, s.bot, &blocks::PhysicsPlayContext::carried);
}

// Step: the clearance ring, 8 sphere casts of 20 m around the bot.
void cast_clearance_ring(Sight& s) {
    for (int k = 0; k < 8; ++k) {
        const auto hit =
            s.cast.sphere(s.view.position, yaw_dir(static_cast<float>(k) * 45.0f * deg), 20.0f);
        // A miss is stored as the full 20 m, so the ring has eight entries whenever it is cast.
        // Entry k looks along world yaw k times 45 degrees, whichever way the bot faces.
        s.view.clearance.push_back(hit ? hit->distance : 20.0f);
    }
}

// Step: whether there is combat, the lobby's ready wish, emotes and, with full sight, the
// trade on offer.
void see_social(Sight& s) {
    const World& world = s.world;
    BotView& view = s.view;
    // Health alone is not combat: the world must also have weapons or abilities to deal damage
    // with.
    view.combat = blocks::health_context(world) &&
                  (blocks::weapons::weapons_context(world) || blocks::abilities_context(world));
    if (const auto* q = bot_queries().lobby_ready; q && *q) {
        view.ready_wanted = (*q)(world, s.bot) == blocks::LobbyReady::not_ready;
    }
    if (const auto* q = bot_queries().emote; q && *q) {
        // The pairs belong to the temporary the query returned, which lives until the loop ends,
        // so their ids can be moved out.
        for (auto& [id, label] : (*q)(world, s.bot)) view.emotes.push_back(std::move(id));
    }
    if (!s.full) return;
    if (const auto* q = bot_queries().trade; q && *q) {
        if (const auto trade = (*q)(world, s.bot)) {
            view.trade = TradeOffer{std::to_string(trade->version), trade->stage,
                                    trade->offerable ? std::optional(trade->index) : std::nullopt,
                                    trade->mine == 0};
        }
    }
}

// Step: the item-bar slots whose item declares a move.
void see_move_items(Sight& s) {
    const World& world = s.world;
    const auto declares_move = [](const dravo::package::ItemDef& item) {
        return std::ranges::any_of(item.extra, [](const auto& e) { return e.key == "move"; });
    };
    // When no item of the game declares a move, the inventory is not read at all.
    if (!std::ranges::any_of(world.items, declares_move)) return;
    const auto bar = blocks::read_inventory(world, s.bot);
    if (!bar) return;
    // Slots are stored in one byte, so 255 is the last that fits and the count stops at 256. The
    // shorter of the two lists bounds it as well, since both are read at i.
    const std::size_t n = std::min<std::size_t>({bar->items.size(), bar->counts.size(), 256});
    for (std::size_t i = 0; i < n; ++i) {
        if (bar->counts[i] > 0 && !bar->items[i].empty() &&
            declares_move(world::item_info(world, bar->items[i]))) {
            s.view.move_item_slots.push_back(static_cast<std::uint8_t>(i));
        }
    }
}

}  // namespace

BotView see_world(const World& world, ScriptId bot, float yaw, std::uint32_t tick,
                  const std::vector<std::string>& actions, std::uint32_t switches,
                  CastCounts* counts) {
    const BotCaster cast{world, bot, counts, world::passes_characters(world, bot)};
    BotView view;
    view.yaw = yaw;
    view.tick = tick;
    view.tick_hz = world.tick_hz;
    view.others = seen_players(world, bot);
    view.hostile_npcs = hostile_npcs_for(world, bot);
    Sight s{world, bot, yaw, switches, cast, view};
    s.puzzles = blocks::puzzle_input_for_bot(world, bot);
    see_tutorial(s);
    see_place(s);
    see_on_foot(s);
    view.building = s.full && blocks::build_status_for(world, bot).has_value();
    view.carrying = blocks::carrying_of(world, bot).has_value();
    // Decided here, once the on-foot part and the building and carrying flags are filled in; the
    // ring itself is cast further down.
    const bool ring = wants_clearance_ring(s);
    see_own_kit(s, actions);
    see_presses(s);
    see_free_vehicles(s);
    see_grabbables(s);
    if (ring) cast_clearance_ring(s);
    see_social(s);
    see_move_items(s);
    return view;
}

BotView clone_bot_view(const BotView& view) { return view; }

}  // namespace morva::playtest
