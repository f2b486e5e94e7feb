/*
 * Computes one tick's control input for a bot from what it sees and the state it keeps between
 * ticks. drive_bot works on a copy of the view, from which the early steps remove opponents the
 * bot ignores, has given up on or has not yet reacted to, so the behaviours need no such checks.
 * Timers run next, then the vehicle or on-foot behaviour; on foot, the first behaviour that
 * returns an input wins. Human touches then alter that input, and a waiting emote is fitted in
 * last. The noise added to the yaw is stored, because the next tick subtracts it again.
 */
#include "morva/morva-playtest/behaviour/driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "morva/morva-playtest/behaviour/actions.h"
#include "morva/morva-playtest/behaviour/behaviours.h"
#include "morva/morva-playtest/behaviour/explore.h"
#include "morva/morva-playtest/behaviour/steering.h"

namespace morva::playtest {
namespace {

constexpr float fight_range = 12.0f;

// The working view: restricted for fill bots, on the bot's clock, without last tick's noise.
BotView working_view(const BotState& bot, const BotView& view) {
    BotView w = clone_bot_view(view);
    // Clearing these fields is what switches the matching behaviours off for fill bots; the code
    // further down has no fill-bot test of its own.
    if (bot.fill_bot) {
        w.trade.reset();
        w.grabbables.clear();
        w.egg_stands.clear();
        w.build_ghost.reset();
        w.building = false;
        for (std::string& id : w.actions) {
            const bool keep = id == "ready" || id == "sprint" || id == "crouch" ||
                              std::ranges::find(w.usable_abilities, id) != w.usable_abilities.end();
            // The name is blanked, not erased, so that the remaining names keep their index in the
            // list.
            if (!keep) id.clear();
        }
    }
    w.tick = bot_now(bot, view.tick, view.tick_hz);
    // The noise went out as part of the last yaw. If the bot aimed at 1.00 with 0.05 of noise and
    // the view now reads 1.05, this restores 1.00; otherwise the noise would add up tick after
    // tick.
    w.yaw = view.yaw - bot.yaw_noise;
    return w;
}

// Removes every opponent at exactly this position from both lists.
void remove_opponent_at(BotView& view, Vec3 p) {
    // Exact comparison works because callers pass positions taken from this same view. The loop in
    // delay_new_threats ends only because each found opponent is really removed here.
    std::erase_if(view.others,
                  [&](const SeenPlayer& o) { return is_opponent(view, o) && o.position == p; });
    std::erase(view.hostile_npcs, p);
}

std::vector<Vec3> opponent_points(const BotView& view) {
    std::vector<Vec3> out;
    for (const auto& o : view.others) {
        if (is_opponent(view, o)) out.push_back(o.position);
    }
    out.insert(out.end(), view.hostile_npcs.begin(), view.hostile_npcs.end());
    return out;
}

// Zero points along +z and a quarter turn along +x. Only differences of two such angles are used.
float flat_angle(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

std::string trade_answer(const TradeOffer& trade) {
    // At stage 0 an item is offered while the bot's own side is empty, and ready follows once it
    // is not. Stages other than 0 and 3 give an empty string, which run_timers treats as no reply.
    if (trade.stage == 0) {
        if (trade.offer_item && trade.own_offer_empty) return fmt::format("b{}", *trade.offer_item);
        return fmt::format("ready_{}", trade.id);
    }
    if (trade.stage == 3) return fmt::format("confirm_{}", trade.id);
    return {};
}

// The goal walk of fights and of the fallbacks: toward an opponent, the tutorial, the waypoint,
// home while building, or the wander target.
world::ControlInput goal_walk(BotState& bot, const BotView& view, const TickAction& tick,
                              std::uint32_t sequence) {
    const std::uint32_t rate = rate_of(view.tick_hz);
    // The order of this chain is the priority: an opponent in range beats the tutorial, which
    // beats the waypoint, which beats going home.
    const auto opponent = nearest_opponent(view, fight_range);
    Vec3 target;
    bool moving = true;
    if (opponent) {
        target = *opponent;
        moving = distance(target, view.position) > 1.5f;
    } else if (view.tutorial_target) {
        target = *view.tutorial_target;
    } else if (view.waypoint_step) {
        target = *view.waypoint_step;
    } else if (view.building && bot.anchor &&
               horizontal_distance(*bot.anchor, view.position) > 8.0f) {
        target = *bot.anchor;
    } else {
        target = wander_target(bot, view, bot.anchor.value_or(view.position), bot.stuck);
        // With clearance data the bot stops within 1 m of the wander target; without it, it keeps
        // moving.
        if (!view.clearance.empty()) moving = horizontal_distance(target, view.position) > 1.0f;
    }
    const Turn turn = turn_toward(view.position, view.yaw, target, rate);
    const TutorialPresses tutorial = tutorial_press(view);
    world::ControlInput in = bot_input(sequence);
    in.yaw = turn.yaw;
    const bool placement =
        tick.action && tick.action->kind == static_cast<std::int32_t>(world::PressKind::Build);
    bool primary = false;
    // Within 4 m of a faced opponent, primary alternates: pressed if it was not pressed last tick,
    // released if it was. A tutorial or tick action that asks for primary overrides the release.
    if (opponent && turn.facing && distance(*opponent, view.position) <= 4.0f && !view.building) {
        primary = !(bot.primary_toggle && !tutorial.primary && !tick.primary);
    } else {
        primary = placement || tutorial.primary || tick.primary;
    }
    // Stores what was really sent, including presses outside a fight, so the alternation continues
    // from the true last state.
    bot.primary_toggle = primary ? 1 : 0;
    in.primary = primary ? 1 : 0;
    in.pitch = view.building ? -0.6f : pitch_toward(view.position, target);
    in.held_actions =
        tutorial.mask |
        action_buttons(view, moving, horizontal_distance(target, view.position) > 8.0f,
                       opponent.has_value());
    in.stick.y = moving ? -1.0f : 0.0f;
    in.jump = (moving && bot.stuck) || tutorial.jump ? 1 : 0;
    in.interact = tick.interact || tutorial.interact ? 1 : 0;
    if (tick.action) in.press = *tick.action;
    return in;
}

// How near a walk to a thing goes: moving while farther than `move_beyond`, far beyond `far`,
// pressing interact (toggled) while within `press_within` and facing it (m, horizontal).
struct Approach {
    // The distances may overlap. With the prop values 1.8, 8 and 2.5, the bot at 2.2 m walks and
    // presses at once, and at 1.5 m it stands and presses.
    float move_beyond = 0.0f;
    float far = 0.0f;
    float press_within = 0.0f;
};

// As `far` in the vehicle approach it makes `d > far` false at every distance.
constexpr float inf = std::numeric_limits<float>::infinity();

// Walks to a prop to take its shape, or a vehicle to board it, pressing interact at it.
world::ControlInput approach(BotState& bot, const BotView& view, Vec3 point, Approach how,
                             std::uint8_t& toggle_byte, std::uint32_t sequence) {
    const Turn turn = turn_toward(view.position, view.yaw, point, rate_of(view.tick_hz));
    const float d = horizontal_distance(point, view.position);
    const bool moving = d > how.move_beyond;
    world::ControlInput in = bot_input(sequence);
    in.yaw = turn.yaw;
    in.stick.y = moving ? -1.0f : 0.0f;
    in.jump = moving && bot.stuck ? 1 : 0;
    in.held_actions = action_buttons(view, moving, d > how.far, false);
    // The caller chooses the toggle byte, so props and vehicles keep separate press rhythms.
    in.interact = toggle(toggle_byte, d <= how.press_within && turn.facing) ? 1 : 0;
    in.pitch = pitch_toward(view.position, point);
    return in;
}

world::ControlInput on_foot(BotState& bot, const BotView& view, std::uint32_t sequence) {
    const std::uint32_t now = view.tick;
    // Being on foot ends the ride, so in_vehicle draws a new length of stay for the next one.
    bot.vehicle_exit_at.reset();
    const bool stuck = bot.stuck;
    // 1. Carried or carrying.
    if (view.carried || view.carrying) {
        // In both of these states the call returns an input, so the later call to the same
        // function only deals with picking things up.
        if (auto in = play_with_grabbables(bot, view, stuck, sequence)) return *in;
    }
    // 2. A prop to disguise as.
    if (const auto prop = nearest(view.disguise_props, view.position, 15.0f)) {
        return approach(bot, view, *prop, {1.8f, 8.0f, 2.5f}, bot.tag_toggle, sequence);
    }
    // 3. A vehicle to board.
    std::optional<Vec3> vehicle;
    // With a waypoint, only a vehicle within 3 m of it is boarded, and the wait after leaving one
    // does not apply. Without waypoint or tutorial target, one within 30 m will do once that wait
    // is over.
    if (view.waypoint_step) {
        vehicle = nearest(view.free_vehicles, *view.waypoint_step, 3.0f);
    } else if (!view.tutorial_target && now >= bot.vehicle_reentry_at) {
        vehicle = nearest(view.free_vehicles, view.position, 30.0f);
    }
    if (vehicle) {
        return approach(bot, view, *vehicle, {2.0f, inf, 4.0f}, bot.vehicle_toggle, sequence);
    }
    // 4. A fight.
    if (nearest_opponent(view, fight_range)) {
        // pick_tick_action advances timers and the queue, so it must run once per tick. This
        // branch returns, and the call under step 6 serves the other paths.
        const TickAction tick = pick_tick_action(bot, view);
        return goal_walk(bot, view, tick, sequence);
    }
    // 5. Press points, then grabbables.
    if (!view.building) {
        if (auto in = use_press_points(bot, view, stuck, sequence)) return *in;
    }
    if (auto in = play_with_grabbables(bot, view, stuck, sequence)) return *in;
    // 6. The tick action and the goal.
    const TickAction tick = pick_tick_action(bot, view);
    if (auto in = go_to_goal(bot, view, stuck, sequence)) {
        merge_tick_action_marked(bot, tick, view, *in);
        return *in;
    }
    // 7. Explore, or walk about.
    if (view.building || bot.remembered_goal || view.tutorial_target || view.waypoint_step) {
        // go_to_goal needs on_foot data and goal_walk does not, so a visible goal is still walked
        // to here. goal_walk puts the tick action in itself, so no merge follows.
        return goal_walk(bot, view, tick, sequence);
    }
    if (auto in = explore_goal(bot, view, stuck, sequence)) {
        const TutorialPresses t = tutorial_press(view);
        // go_to_goal adds the card's presses itself; on the explore path they are added here.
        in->jump |= t.jump ? 1 : 0;
        in->primary |= t.primary ? 1 : 0;
        in->interact |= t.interact ? 1 : 0;
        in->held_actions |= t.mask;
        merge_tick_action(tick, view, *in);
        return *in;
    }
    return goal_walk(bot, view, tick, sequence);
}

world::ControlInput in_vehicle(BotState& bot, const BotView& view, std::uint32_t sequence) {
    const std::uint32_t rate = rate_of(view.tick_hz);
    const std::uint32_t now = view.tick;
    // Requires view.vehicle to be set; behave calls this function only then.
    const SeatView& seat = *view.vehicle;
    world::ControlInput in = bot_input(sequence);
    in.yaw = view.yaw;
    // 1. Leaving.
    if (!bot.vehicle_exit_at)
        bot.vehicle_exit_at = now + ticks_for(uniform_between(bot.rng, 15.0f, 30.0f), rate);
    bool want_out = now >= *bot.vehicle_exit_at;
    // A waypoint overrides the timer. Farther than 8 m, the bot stays in; nearer, it gets out if a
    // free vehicle stands within 3 m of the waypoint. Otherwise the timer decides.
    if (view.waypoint_step) {
        if (horizontal_distance(*view.waypoint_step, seat.position) > 8.0f) {
            want_out = false;
        } else if (nearest(view.free_vehicles, *view.waypoint_step, 3.0f)) {
            want_out = true;
        }
    }
    if (want_out) {
        if (toggle(bot.vehicle_toggle, true)) {
            in.interact = 1;
            bot.vehicle_reentry_at = now + ticks_for(6.0, rate);
            // The timed action presses interact too, so it is held back for the same 6 s as
            // boarding.
            bot.next_action_at = std::max(bot.next_action_at, bot.vehicle_reentry_at);
        }
    } else {
        bot.vehicle_toggle = 0;
    }
    // 2. Driving.
    if (seat.driving) {
        // Must come before wander_target is asked below, so that a point already reached is not
        // driven to again. The distance is measured from the seat.
        if (bot.wander_point && horizontal_distance(*bot.wander_point, seat.position) <= 4.0f) {
            bot.wander_point.reset();
        }
        const Vec3 target =
            view.waypoint_step
                ? *view.waypoint_step
                : wander_target(bot, view, bot.anchor.value_or(view.position), bot.stuck);
        // The wrapped heading error sets the steering: 0.25 rad gives -0.5, and from 0.5 rad on
        // the stick is at full deflection. Within 60 degrees the bot drives at full stick, beyond
        // that at 0.4 for a tighter turn.
        const float e = wrap_angle(yaw_toward(seat.position, target) - seat.heading);
        float side = std::clamp(-2.0f * e, -1.0f, 1.0f);
        float forward = std::fabs(e) <= 1.0471976f ? -1.0f : -0.4f;
        // A positive stick y backs up, so a stuck vehicle reverses with its steering mirrored
        // until a later check clears the flag.
        if (bot.stuck) {
            forward = 1.0f;
            side = -side;
        }
        in.stick.x = side;
        in.stick.y = forward;
        // The look follows the vehicle's heading by at most half a turn per second, which is about
        // 0.157 rad per tick at 20 ticks per second.
        const float limit = std::numbers::pi_v<float> / static_cast<float>(rate);
        in.yaw = view.yaw + std::clamp(wrap_angle(seat.heading - view.yaw), -limit, limit);
        in.held_actions = action_buttons(view, false, false, false);
    }
    return in;
}

// Pauses, strafing, jump hesitation and aim noise.
void human_touches(BotState& bot, const BotView& view, world::ControlInput& in) {
    // Draws come from noise_rng, so these touches do not shift the sequence of bot.rng, which
    // timers and emotes use.
    const std::uint32_t rate = rate_of(view.tick_hz);
    const std::uint32_t now = view.tick;
    const auto opponent = nearest_opponent(view, fight_range);
    const bool fight = opponent.has_value();
    // 1-2. When a pause may start, and when the next is due.
    bool may_pause = !fight && !view.carrying && !view.trade;
    // On foot a pause also needs a ground state and a safe step, so the bot does not let go of the
    // stick in mid-air.
    if (may_pause && view.on_foot)
        may_pause = is_ground_state(view.on_foot->state) && view.on_foot->step_safe;
    static constexpr float pause_gaps[4][2] = {{6, 14}, {20, 40}, {12, 26}, {8, 18}};
    // The mask keeps the row within the four: style 5 uses row 1.
    const auto& gap = pause_gaps[bot.style & 3];
    // Zero means no pause is planned yet. The first tick only sets a time, so a new bot does not
    // pause at once.
    if (bot.next_pause_at == 0)
        bot.next_pause_at = now + ticks_ahead(uniform_between(bot.noise_rng, gap[0], gap[1]), rate);
    // 3. A pause starts: look at someone near, or somewhere.
    if (may_pause && now >= bot.next_pause_at && now >= bot.pause_until) {
        bot.pause_until = now + ticks_ahead(uniform_between(bot.noise_rng, 0.6f, 2.2f), rate);
        // The gap counts from the end of the pause. With 20 ticks per second and style 1, a 2 s
        // pause starting at tick 1000 puts the next one between about 1440 and 1840.
        bot.next_pause_at =
            bot.pause_until + ticks_ahead(uniform_between(bot.noise_rng, gap[0], gap[1]), rate);
        std::optional<Vec3> someone;
        float best = 0.0f;
        for (const auto& o : view.others) {
            const float d = distance(o.position, view.position);
            // Any player within 15 m can be looked at, not just opponents; the nearest is taken,
            // on half of the pauses.
            if (d <= 15.0f && (!someone || d < best)) {
                someone = o.position;
                best = d;
            }
        }
        if (someone && uniform(bot.noise_rng) < 0.5f) {
            bot.look_offset = wrap_angle(yaw_toward(view.position, *someone) - view.yaw);
        } else {
            bot.look_offset = uniform_between(bot.noise_rng, -1.2f, 1.2f);
        }
    }
    if (now < bot.pause_until && may_pause) {
        // 4. Standing still, looking.
        in.stick = {};
        in.jump = 0;
        // Only sprint and crouch are let go; other held actions stay as the behaviour set them.
        in.held_actions &=
            ~(action_bit(view.actions, "sprint") | action_bit(view.actions, "crouch"));
    } else {
        // 5. Walking on; strafing in fights.
        bot.pause_until = 0;
        // Also reached when a pause is cut short, for example by an opponent, and then ends it for
        // good. The look returns by a fifth per tick (1.0, 0.8, 0.64) instead of snapping back,
        // and drops to zero below 0.01.
        bot.look_offset *= 0.8f;
        if (std::fabs(bot.look_offset) < 0.01f) bot.look_offset = 0.0f;
        if (fight && !view.carrying && !view.building) {
            if (now >= bot.strafe_until) {
                static constexpr float sides[3] = {-1.0f, 1.0f, 0.0f};
                const float amplitude = bot.style == 0 ? 1.0f : (bot.style == 1 ? 0.45f : 0.8f);
                // One of the three sides is zero, so some stretches have no strafing. The value is
                // kept until strafe_until, which avoids a new direction on every tick.
                bot.strafe = sides[draw(bot.noise_rng) % 3] * amplitude;
                bot.strafe_until =
                    now + ticks_ahead(uniform_between(bot.noise_rng, 0.5f, 1.4f), rate);
            }
            in.stick.x = bot.strafe;
        }
    }
    // 6. Hesitating before jumps.
    if (now < bot.jump_hold_until) {
        in.jump = 0;
    } else if (in.jump && (!view.on_foot || is_ground_state(view.on_foot->state))) {
        // The chance of holding a jump back falls with skill. At skill 0.2 the base is 0.2; style
        // 1 raises it to 0.3 and style 0 lowers it to 0.1.
        float p = (1.0f - bot.skill) * 0.25f;
        if (bot.style == 1) p *= 1.5f;
        if (bot.style == 0) p *= 0.5f;
        if (uniform(bot.noise_rng) < p) {
            in.jump = 0;
            // This wait is in ticks, not seconds, so it does not scale with the tick rate.
            bot.jump_hold_until = now + saturate_u32(uniform_between(bot.noise_rng, 2.0f, 6.0f));
        }
    }
    // 7. Aim noise.
    if (now >= bot.noise_goal_until) {
        // The spread shrinks with skill: 0.09 at skill 0.5, and still 0.01 at skill 1.
        const float a = (1.0f - bot.skill) * 0.16f + 0.01f;
        const float yaw = uniform_between(bot.noise_rng, -a, a);
        const float pitch = 0.6f * uniform_between(bot.noise_rng, -a, a);
        bot.noise_goal = {yaw, pitch};
        bot.noise_goal_until = now + ticks_ahead(uniform_between(bot.noise_rng, 0.4f, 1.2f), rate);
    }
    // Each tick closes 12% of the gap, so the aim drifts smoothly: toward a goal of 0.1 it goes 0,
    // 0.012, 0.0226.
    for (int i = 0; i < 2; ++i) bot.noise[i] += (bot.noise_goal[i] - bot.noise[i]) * 0.12f;
    const float scale = fight ? 1.0f : 0.5f;
    // The look offset is stored together with the noise, because working_view has to subtract
    // exactly what is added to the yaw here.
    bot.yaw_noise = scale * bot.noise[0] + bot.look_offset;
    bot.pitch_noise = scale * bot.noise[1];
    in.yaw += bot.yaw_noise;
    in.pitch = std::clamp(in.pitch + bot.pitch_noise, -1.5f, 1.5f);
}

// Step: a long move forgets who hid where.
void forget_after_long_move(BotState& bot, const BotView& view) {
    // last_pos is updated on every call, so this means over 6 m within one tick. Marks made around
    // the old place no longer help.
    if (bot.last_pos && distance(*bot.last_pos, view.position) > 6.0f) {
        bot.ignored_opponents.clear();
        bot.occluded_since.reset();
    }
    bot.last_pos = view.position;
}

// Step: ignored opponents follow the opponent they mark, and stay out of the view.
void keep_ignored_out(BotState& bot, BotView& view, std::uint32_t now) {
    const std::vector<Vec3> points = opponent_points(view);
    std::vector<SpotMark> kept;
    for (SpotMark mark : bot.ignored_opponents) {
        if (!(now < mark.until)) continue;
        // A mark survives only if an opponent is within 2 m of its last place, and then moves
        // there. Its expiry is not extended.
        const auto near = nearest(points, mark.position, 2.0f);
        if (!near) continue;
        mark.position = *near;
        kept.push_back(mark);
    }
    bot.ignored_opponents = std::move(kept);
    // Removal waits until all marks are matched against the full list. Each mark now holds an
    // opponent's exact position, as remove_opponent_at needs.
    for (const auto& mark : bot.ignored_opponents) remove_opponent_at(view, mark.position);
}

// Step: an opponent behind a wall (a wall point nearer within 30° of it) is given up after
// 1.5 s, and ignored for 10 s; at most 4 are ignored at once.
void give_up_hidden_opponent(BotState& bot, BotView& view, std::uint32_t now, std::uint32_t rate) {
    const auto opponent = nearest_opponent(view, fight_range);
    bool blocked = false;
    if (opponent && view.on_foot) {
        const float od = horizontal_distance(*opponent, view.position);
        const float oa = flat_angle(view.position, *opponent);
        for (const Vec3& w : view.on_foot->wall_points) {
            // The 0.3 m margin ignores wall points level with the opponent: at 5 m, only those
            // nearer than 4.7 m count. Wrapping makes 3.1 and -3.1 rad count as about 0.08 apart,
            // not 6.2.
            if (horizontal_distance(w, view.position) < od - 0.3f &&
                std::fabs(wrap_angle(flat_angle(view.position, w) - oa)) <= 0.5235988f) {
                blocked = true;
                break;
            }
        }
    }
    if (!blocked) {
        // One tick with a clear line starts the 1.5 s over.
        bot.occluded_since.reset();
        return;
    }
    if (!bot.occluded_since) bot.occluded_since = now;
    if (now - *bot.occluded_since < ticks_for(1.5, rate)) return;
    bot.occluded_since.reset();
    // New marks go to the end, so the first one is the oldest.
    if (bot.ignored_opponents.size() >= 4)
        bot.ignored_opponents.erase(bot.ignored_opponents.begin());
    bot.ignored_opponents.push_back(SpotMark{*opponent, now + ticks_for(10.0, rate)});
    // keep_ignored_out has already run this tick, so the opponent must be taken out here as well.
    remove_opponent_at(view, *opponent);
}

// Step: a reaction time before the bot sees a new threat.
void delay_new_threats(BotState& bot, BotView& view, std::uint32_t now, std::uint32_t rate) {
    if (!nearest_opponent(view, fight_range)) {
        bot.threat_since.reset();
        return;
    }
    if (!bot.threat_since) bot.threat_since = now;
    // One timer covers all threats: until it runs out, every opponent in range is removed, and one
    // who joins later is seen at once. The timer survives the removal because the view is copied
    // anew each tick and tested before anything is removed here.
    if (now < *bot.threat_since + ticks_for(bot.reaction_time, rate)) {
        while (const auto o = nearest_opponent(view, fight_range)) remove_opponent_at(view, *o);
    }
}

// Step: home is where the bot last arrived.
void move_anchor(BotState& bot, const BotView& view) {
    // Only a jump of over 6 m within one tick moves home; ordinary walking leaves it where it was.
    if (bot.anchor_last_pos && distance(*bot.anchor_last_pos, view.position) > 6.0f)
        bot.anchor = view.position;
    bot.anchor_last_pos = view.position;
    if (!bot.anchor) bot.anchor = view.position;
}

// Step: the tutorial card: a skip after 30 s on one step, a hint for menu choices.
void follow_tutorial_card(BotState& bot, const BotView& view, std::uint32_t now,
                          std::uint32_t rate) {
    if (!view.tutorial) {
        // Forgetting the id makes a card that returns count as new, with a fresh 30 s.
        bot.card_id.reset();
        bot.card_hint.reset();
        return;
    }
    const TutorialCard& card = *view.tutorial;
    if (bot.card_id != card.tutorial || bot.card_step != card.step) {
        bot.card_skip_sent = false;
        bot.card_since = now;
    }
    bot.card_id = card.tutorial;
    bot.card_step = card.step;
    // The flag limits the skip to one per step; without it every tick after the 30 s would ask
    // again.
    if (!bot.card_skip_sent && now - bot.card_since >= ticks_for(30.0, rate)) {
        bot.card_skip = card.tutorial;
        bot.card_skip_sent = true;
    }
    bot.card_hint =
        card.pointer.kind == pointer_menu_item ? std::optional(card.pointer.text) : std::nullopt;
}

// Step: a spectator stands still and presses primary every 5 s.
void spectate(BotState& bot, const BotView& view, std::uint32_t now, std::uint32_t rate,
              world::ControlInput& in) {
    in.yaw = view.yaw;
    const std::uint32_t period = ticks_ahead(5.0, rate);
    // Pressed for a single tick at each multiple of the period, for example at 100 and 200 when 5
    // s are 100 ticks, and not at tick 0.
    in.primary = now != 0 && now % period == 0 ? 1 : 0;
    // No noise is added to this yaw, so the stored value must be zero or the next tick would
    // subtract a noise that was not sent.
    bot.yaw_noise = 0.0f;
    bot.pitch_noise = 0.0f;
    bot.pause_until = 0;
}

// Step: the timers: the next emote (every 20 to 40 s, none in a fight), the trade reply
// (cancelled after 40 s), the first action and the stuck check (once a second).
void run_timers(BotState& bot, const BotView& view, std::uint32_t now, std::uint32_t rate) {
    if (!view.emotes.empty() && !view.vehicle &&
        (bot.next_emote_at == 0 || now >= bot.next_emote_at)) {
        // The first pass only sets a time, so no emote comes right at the start. One that falls
        // due in a fight is lost, not postponed.
        const bool armed = bot.next_emote_at != 0;
        bot.next_emote_at = now + ticks_ahead(uniform_between(bot.rng, 20.0f, 40.0f), rate);
        if (armed && !nearest_opponent(view, fight_range)) {
            bot.pending_emote = view.emotes[draw(bot.rng) % view.emotes.size()];
        }
    }
    if (!view.trade) {
        bot.trade_since.reset();
    } else {
        if (!bot.trade_since) bot.trade_since = now;
        // Only a real answer starts the one-second wait, so a stage without an answer is checked
        // again every tick. After 40 s, cancel is repeated each second while the trade stays open.
        if (now >= bot.next_trade_reply_at) {
            std::string answer = now - *bot.trade_since > ticks_for(40.0, rate)
                                     ? "cancel"
                                     : trade_answer(*view.trade);
            if (!answer.empty()) {
                bot.trade_reply = std::move(answer);
                bot.next_trade_reply_at = now + std::max<std::uint32_t>(1, rate);
            }
        }
    }
    if (bot.next_action_at == 0)
        bot.next_action_at = now + ticks_ahead(uniform_between(bot.rng, 7.0f, 9.0f), rate);
    if (!(bot.stuck_check && now < bot.stuck_check->tick + std::max<std::uint32_t>(1, rate))) {
        // The first check only stores a position. Later ones compare over the interval, and the
        // result holds until the next check, so standing still on purpose also counts as stuck.
        if (bot.stuck_check)
            bot.stuck = horizontal_distance(bot.stuck_check->position, view.position) < 0.2f;
        bot.stuck_check = StuckCheck{now, view.position};
    }
}

// Step: the behaviour in a vehicle or on foot, with human touches on foot when not carried.
world::ControlInput behave(BotState& bot, const BotView& view, std::uint32_t sequence) {
    world::ControlInput in =
        view.vehicle ? in_vehicle(bot, view, sequence) : on_foot(bot, view, sequence);
    // A ride or being carried gets no touches, so the noise is zeroed for the next tick's
    // subtraction, and a running pause ends.
    if (!view.vehicle && !view.carried) {
        human_touches(bot, view, in);
    } else {
        bot.yaw_noise = 0.0f;
        bot.pitch_noise = 0.0f;
        bot.pause_until = 0;
    }
    return in;
}

// Step: an emote on a free tick (its slot in the view as first seen); interact then waits a
// tick.
void press_pending_emote(BotState& bot, const BotView& seen, world::ControlInput& in) {
    bool interact = in.interact != 0 || bot.deferred_interact;
    bot.deferred_interact = false;
    // If the input already has a press, the emote stays pending for a later tick.
    if (in.press.kind == world::no_press && bot.pending_emote) {
        const auto it = std::ranges::find(seen.emotes, *bot.pending_emote);
        bot.pending_emote.reset();
        const auto index = static_cast<std::size_t>(it - seen.emotes.begin());
        // The limit keeps index + 1 within a byte. An emote no longer in the list has already been
        // dropped by the reset above.
        if (it != seen.emotes.end() && index < 255) {
            in.press =
                world::flag_press(world::PressKind::Emote, static_cast<std::uint8_t>(index + 1));
            // An interact that meets an emote moves to the next tick: it is remembered here and
            // joined with that tick's own interact at the top.
            if (interact) bot.deferred_interact = true;
            interact = false;
        }
    }
    in.interact = interact ? 1 : 0;
}

}  // namespace

world::ControlInput drive_bot(BotState& bot, const BotView& seen, std::uint32_t sequence) {
    // The steps below share this copy, and their order matters: ignored opponents must be gone
    // before the hidden check and the reaction delay look for the nearest one.
    BotView view = working_view(bot, seen);
    const std::uint32_t rate = rate_of(view.tick_hz);
    const std::uint32_t now = view.tick;
    forget_after_long_move(bot, view);
    keep_ignored_out(bot, view, now);
    give_up_hidden_opponent(bot, view, now, rate);
    delay_new_threats(bot, view, now, rate);
    move_anchor(bot, view);
    follow_tutorial_card(bot, view, now, rate);
    world::ControlInput in = bot_input(sequence);
    if (view.spectating) {
        spectate(bot, view, now, rate, in);
    } else {
        // Runs before behave, which reads the stuck flag and next_action_at set here.
        run_timers(bot, view, now, rate);
        in = behave(bot, view, sequence);
    }
    // Gets the view as first seen, so the emote's slot is counted in the unedited list.
    press_pending_emote(bot, seen, in);
    // Set at the end because behave replaces the whole input. The input's tick is the sequence
    // number, not the bot's clock.
    in.jump_held = 1;
    in.tick = sequence;
    return in;
}

}  // namespace morva::playtest
