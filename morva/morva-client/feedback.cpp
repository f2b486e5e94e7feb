#include "morva/morva-client/feedback.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>

#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"
#include "morva/morva-blocks/blocks/navigation/reads/navigation_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-blocks/runtime/match_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-client/input/client_build.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::client {

namespace {

bool declares_action(const world::World& world, std::string_view id) {
    const auto actions = world::game_actions(world);
    return std::any_of(actions.begin(), actions.end(), [&](const auto& a) { return a.id == id; });
}

schema::Vec3 vec(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

std::vector<std::string>& hidden_actions(ClientWorld& cw) {
    return world::scene::client_ui(cw.world).hidden_actions;
}

// New shots: hitscan ones draw tracers; the local player's own is noted with its weapon's
// recoil.
void shot_feedback(ClientWorld& cw, const std::optional<blocks::EquippedWeapon>& held,
                   std::uint64_t now) {
    Feedback& f = cw.feedback;
    for (const blocks::ShotView& shot : blocks::recent_shots(cw.world)) {
        if (!seen_newer(f.shots_seen, shot.shooter, shot.seq, f.primed)) continue;
        if (shot.kind == "hitscan") {
            f.tracers.push_back({now, shot.shooter, vec(shot.origin), vec(shot.hit)});
        }
        if (shot.shooter == cw.local_player)
            f.last_local_shot = LocalShot{now, held ? held->recoil : 0};
    }
}

// New hit confirms: the local player's own hits become markers; kills toast.
void hit_feedback(ClientWorld& cw, const std::optional<blocks::EquippedWeapon>& held,
                  std::uint64_t now, double ts) {
    Feedback& f = cw.feedback;
    const world::ScriptId me = cw.local_player;
    for (const blocks::HitConfirmView& hit : blocks::hit_confirms(cw.world)) {
        if (!seen_newer(f.hits_seen, hit.shooter, hit.seq, f.primed)) continue;
        const world::ScriptId victim = hit.target.value_or(0);
        if (hit.shooter == me) {
            const std::uint8_t flag = held ? (held->damage_numbers ? 1 : 0) : 1;
            f.hit_markers.push_back(
                {victim, hit.kill, now, flag, hit.damage, hit.headshot, vec(hit.position)});
            if (hit.kill && hit.target) {
                if (auto name = entity_label(cw.world, victim)) {
                    world::scene::push_toast(cw.world, fmt::format("Eliminated {}", *name), "skull",
                                             ts);
                }
            }
        } else if (hit.target && victim == me && hit.kill) {
            const auto name = entity_label(cw.world, hit.shooter);
            world::scene::push_toast(
                cw.world, fmt::format("Eliminated by {}", name.value_or("someone")), "skull", ts);
        }
    }
}

// The press label of the held weapon, and "reload" while the magazine can be refilled.
void weapon_feedback(ClientWorld& cw, const std::optional<blocks::EquippedWeapon>& held) {
    if (!blocks::weapons::weapons_context(cw.world)) return;
    Feedback& f = cw.feedback;
    bool hide_reload = true;
    f.press_label.reset();
    if (held) {
        f.press_label = held->kind == "melee" ? "Swing" : "Fire";
        hide_reload = !(held->magazine >= 1 && held->ammo < held->magazine && !held->reloading);
    }
    if (!declares_action(cw.world, "reload")) return;
    auto& hidden = hidden_actions(cw);
    std::erase(hidden, "reload");
    if (hide_reload) hidden.emplace_back("reload");
}

// The local player's cooldowns as ready times (kept while they move by 0.05 s or less), and the
// buttons of the game's abilities the player does not have hidden.
void ability_feedback(ClientWorld& cw) {
    Feedback& f = cw.feedback;
    const double s = world::scene::world_time(cw.world);
    const auto cooldowns = blocks::ability_cooldowns(cw.world, cw.local_player);
    std::erase_if(f.ability_ready, [&](const auto& entry) {
        return std::none_of(cooldowns.begin(), cooldowns.end(),
                            [&](const auto& c) { return c.id == entry.first; });
    });
    for (const blocks::AbilityCooldown& c : cooldowns) {
        const double ready = s + c.remaining;
        auto [at, added] = f.ability_ready.try_emplace(c.id, AbilityReady{ready, c.remaining});
        if (!added && std::fabs(at->second.ready_at - ready) > 0.05)
            at->second = AbilityReady{ready, c.remaining};
    }
    if (!blocks::abilities_context(cw.world)) return;
    const auto mine = blocks::ability_state_at(cw.world, cw.local_player, s);
    std::vector<std::string> wanted;
    for (std::string& id : blocks::ability_ids(cw.world)) {
        const bool has = mine && std::any_of(mine->views.begin(), mine->views.end(),
                                             [&](const auto& view) { return view.id == id; });
        if (!has && std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back(std::move(id));
    }
    auto_hide(hidden_actions(cw), f.ability_hidden, std::move(wanted));
}

// While a placeable is held the press button places; "rotate" and "remove" hide when they do
// not apply.
void build_feedback(ClientWorld& cw, std::uint32_t ack) {
    if (!blocks::build_context(cw.world)) return;
    Feedback& f = cw.feedback;
    (void)ack;  // the put-away request settles after the prediction check
    const auto status = blocks::build_status_for(cw.world, cw.local_player);
    note_held_placeable(cw, status ? std::optional(status->placeable) : std::nullopt);
    std::vector<std::string> wanted;
    if (status) {
        f.press_label = "Place";
        f.build_label = true;
        if (status->steps < 2) wanted.emplace_back("rotate");
    } else {
        if (f.build_label && f.press_label == "Place") f.press_label.reset();
        f.build_label = false;
        wanted = {"rotate", "remove"};
    }
    auto_hide(hidden_actions(cw), f.build_hidden, std::move(wanted));
}

// The newest pickup toasts once: a full bag says so; the same item within a second adds to
// the earlier toast.
void pickup_feedback(ClientWorld& cw, double ts) {
    auto kind = cw.world.registry.known.pickup_feed;
    const schema::ValueList* feed =
        kind ? world::component_values(cw.world, cw.local_player, *kind) : nullptr;
    if (!feed) return;
    Feedback& f = cw.feedback;
    const std::string item(blocks::text_of(blocks::item_at(*feed, 0)));
    const std::int64_t count = blocks::int_of(blocks::item_at(*feed, 1));
    const std::int64_t seq = blocks::int_of(blocks::item_at(*feed, 2));
    const bool full = blocks::bool_of(blocks::item_at(*feed, 3));
    const bool fresh = f.pickup_seen ? seq > *f.pickup_seen : f.pickup_primed;
    f.pickup_seen = seq;
    f.pickup_primed = true;
    if (!fresh) return;
    if (full) {
        world::scene::push_toast(cw.world, "Bag full", "bag", ts);
        return;
    }
    const auto info = world::item_info(cw.world, item);
    const auto amount = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
    auto& toasts = world::scene::client_ui(cw.world).toasts;
    if (f.last_pickup_toast && f.last_pickup_toast->item == item &&
        ts - f.last_pickup_toast->at < 1.0) {
        const std::uint64_t sum = f.last_pickup_toast->amount + amount;
        const std::string text = fmt::format("+{} {}", sum, info.name);
        auto earlier = std::find_if(toasts.rbegin(), toasts.rend(), [&](const auto& t) {
            return t.text == f.last_pickup_toast->text;
        });
        if (earlier != toasts.rend()) {
            earlier->text = text;
            f.last_pickup_toast = PickupToast{item, sum, ts, text};
            cw.noteworthy = true;
            return;
        }
    }
    const std::string text = fmt::format("+{} {}", amount, info.name);
    world::scene::push_toast(cw.world, text, info.icon.empty() ? item : info.icon, ts);
    f.last_pickup_toast = PickupToast{item, amount, ts, text};
    cw.noteworthy = true;
}

std::uint64_t age(std::uint64_t now, std::uint64_t at) { return now > at ? now - at : 0; }

// While the player drives nothing, the driving actions the game declares are hidden.
void vehicle_feedback(ClientWorld& cw) {
    if (!blocks::vehicles_context(cw.world)) return;
    std::vector<std::string> wanted;
    const auto seat = world::vehicle::vehicle_drive_state(cw.world, cw.local_player);
    if (!(seat && seat->is_driver)) {
        const auto actions = world::game_actions(cw.world);
        for (const char* id : {"boost", "drift", "gas", "brake"}) {
            if (std::any_of(actions.begin(), actions.end(),
                            [&](const auto& a) { return a.id == id; })) {
                wanted.emplace_back(id);
            }
        }
    }
    auto_hide(world::scene::client_ui(cw.world).hidden_actions, cw.feedback.vehicle_hidden,
              std::move(wanted));
}

// The map's layout, read again once half a second of snapshot time has passed; a drawing of
// other footprints is dropped.
void navigation_feedback(ClientWorld& cw, double ts) {
    if (!blocks::navigation_context(cw.world)) return;
    Feedback& f = cw.feedback;
    if (f.nav_layout_at && ts >= *f.nav_layout_at && ts - *f.nav_layout_at < 0.5) return;
    blocks::NavigationLayout layout = blocks::navigation_map_layout(cw.world);
    std::stable_sort(layout.footprints.begin(), layout.footprints.end(),
                     [](const blocks::MapFootprint& a, const blocks::MapFootprint& b) {
                         return std::strong_order(a.corners[0][0], b.corners[0][0]) < 0;
                     });
    if (layout.footprints != f.nav_layout.footprints) f.nav_map_image.reset();
    f.nav_layout = std::move(layout);
    f.nav_layout_at = ts;
}

// A carried thing makes the press throw; the label goes when this feature set it.
void throw_feedback(ClientWorld& cw) {
    Feedback& f = cw.feedback;
    if (auto label = blocks::throw_press_label(cw.world, cw.local_player)) {
        f.press_label = std::move(label);
        f.throw_label = true;
    } else if (f.throw_label) {
        if (f.press_label == "Throw") f.press_label.reset();
        f.throw_label = false;
    }
}

// A hatch count above the one seen reveals the new pet.
void hatch_feedback(ClientWorld& cw, double ts) {
    if (!blocks::pets_context(cw.world)) return;
    Feedback& f = cw.feedback;
    const auto reveal = blocks::hatch_reveal_for(cw.world, cw.local_player);
    if (!reveal) return;
    const bool fresh = f.hatch_seen ? reveal->hatches > *f.hatch_seen : f.hatch_primed;
    f.hatch_seen = reveal->hatches;
    f.hatch_primed = true;
    if (!fresh) return;
    f.hatch_reveal = HatchSeen{*reveal, ts};
    cw.noteworthy = true;
}

// The round shown and since when, and a checkpoint reach the respawn block counted toasts.
void round_feedback(ClientWorld& cw, double ts, std::uint64_t now) {
    if (!blocks::rounds_context(cw.world) && !blocks::respawn_context(cw.world)) return;
    Feedback& f = cw.feedback;
    const auto status = blocks::round_status_of(cw.world, cw.local_player, ts);
    if (!status) return;
    if (status->shown && !f.round_shown) f.round_shown_at = now;
    f.round_shown = status->shown;
    f.death_screen = blocks::death_screen_view_of(cw.world, cw.local_player, ts);
    // Only a counted reach raises `reached`: a restored or reset checkpoint says nothing.
    const auto reached = std::visit(
        [](const auto& view) -> std::optional<std::int64_t> {
            if constexpr (std::is_same_v<std::decay_t<decltype(view)>, std::monostate>) {
                return std::nullopt;
            } else {
                return view.reached;
            }
        },
        f.death_screen);
    if (!reached) return;
    if (f.reached_seen && *f.reached_seen < *reached && status->announce) {
        world::scene::push_toast(cw.world, fmt::format("Checkpoint {}", status->checkpoint), "star",
                                 ts);
        cw.noteworthy = true;
    }
    f.reached_seen = *reached;
}

}  // namespace

bool seen_newer(std::map<world::ScriptId, std::int64_t>& seen, world::ScriptId entity,
                std::int64_t seq, bool primed) {
    auto it = seen.find(entity);
    const bool fresh = it == seen.end() ? primed : it->second < seq;
    seen[entity] = seq;
    return fresh;
}

void auto_hide(std::vector<std::string>& hidden, std::vector<std::string>& remembered,
               std::vector<std::string> wanted) {
    for (const std::string& id : remembered) {
        if (std::find(wanted.begin(), wanted.end(), id) != wanted.end()) continue;
        if (auto it = std::find(hidden.begin(), hidden.end(), id); it != hidden.end()) {
            hidden.erase(it);
        }
    }
    for (const std::string& id : wanted) {
        if (std::find(hidden.begin(), hidden.end(), id) == hidden.end()) hidden.push_back(id);
    }
    remembered = std::move(wanted);
}

std::optional<std::string> entity_label(const world::World& world, world::ScriptId entity) {
    auto kind = world.registry.known.player;
    auto values = kind ? world::get_component(world, entity, *kind) : std::nullopt;
    const std::string* name = values && !values->empty() ? (*values)[0].as_str() : nullptr;
    return name ? std::optional(*name) : std::nullopt;
}

void client_feedback(ClientWorld& cw, std::uint32_t tick, std::uint32_t ack, std::uint64_t now_ms) {
    Feedback& f = cw.feedback;
    const double ts = tick / static_cast<double>(std::max<std::uint32_t>(cw.world.tick_hz, 1));
    std::erase_if(f.tracers, [&](const Tracer& t) { return age(now_ms, t.at_ms) >= tracer_ms; });
    std::erase_if(f.hit_markers,
                  [&](const HitMarker& h) { return age(now_ms, h.at_ms) >= hit_marker_ms; });
    const auto held = blocks::equipped_weapon(cw.world, cw.local_player);
    shot_feedback(cw, held, now_ms);
    hit_feedback(cw, held, now_ms, ts);
    f.primed = true;
    weapon_feedback(cw, held);
    cw.frames_since_snapshot = 0;
    ability_feedback(cw);
    build_feedback(cw, ack);
    navigation_feedback(cw, ts);
    vehicle_feedback(cw);
    throw_feedback(cw);
    pickup_feedback(cw, ts);
    hatch_feedback(cw, ts);
    round_feedback(cw, ts, now_ms);
}

}  // namespace morva::client
