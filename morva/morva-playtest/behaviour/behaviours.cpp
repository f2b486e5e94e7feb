/*
 * Each walking behaviour here turns one tick's view and the bot's state into a control input, or
 * returns nothing so that the caller can try another. What has to last between ticks (marks,
 * toggles, start times) lives in BotState, and times are ticks of the view's clock. The tick
 * action is separate: pick_tick_action chooses it and changes timers and the queue, and a merge
 * function then adds it to an input that is already built.
 */
#include "morva/morva-playtest/behaviour/behaviours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-playtest/behaviour/actions.h"
#include "morva/morva-playtest/behaviour/steering.h"

namespace morva::playtest {
namespace {

// Looks at distance only, not at a mark's expiry, so both callers run prune_marks first. An empty
// list makes every point fresh.
bool fresh(const std::vector<SpotMark>& marks, Vec3 p, float radius) {
    return std::ranges::none_of(
        marks, [&](const SpotMark& m) { return distance(m.position, p) <= radius; });
}

// The flags are OR-ed in, so a card can add a press but never cancels one the behaviour already
// chose.
void add_tutorial(world::ControlInput& in, const TutorialPresses& t) {
    in.held_actions |= t.mask;
    in.jump |= t.jump ? 1 : 0;
    in.primary |= t.primary ? 1 : 0;
    in.interact |= t.interact ? 1 : 0;
}

}  // namespace

TutorialPresses tutorial_press(const BotView& view) {
    TutorialPresses out;
    // Presses fall on even ticks only, so a card shown from tick 10 to 13 gives presses at 10 and
    // 12 with releases between, not one long hold.
    if (!view.tutorial || view.tutorial->pointer.kind != pointer_action || view.tick % 2 != 0)
        return out;
    const std::string& name = view.tutorial->pointer.text;
    out.mask = action_bit(view.actions, name);
    out.jump = name == "jump";
    out.primary = name == "primary";
    out.interact = name == "interact";
    return out;
}

std::optional<world::ControlInput> go_to_goal(BotState& bot, const BotView& view, bool stuck,
                                              std::uint32_t sequence) {
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    std::optional<Vec3> goal = view.tutorial_target ? view.tutorial_target : view.waypoint_step;
    if (goal) {
        // Refreshed on each tick that shows a goal, so the 4 s count from the last sighting. With
        // 80 ticks for 4 s, a goal last seen at tick 100 is still used at tick 179 and no longer
        // at 180.
        bot.remembered_goal = RememberedGoal{*goal, now};
    } else if (bot.remembered_goal && now < bot.remembered_goal->tick + ticks_for(4.0, rate)) {
        goal = bot.remembered_goal->point;
    }
    // The memory above is updated even when this returns nothing. The check must stay before
    // steer_to, which dereferences on_foot.
    if (!goal || !view.on_foot) return std::nullopt;
    world::ControlInput in = steer_to(bot, view, *view.on_foot, *goal, stuck, sequence);
    add_tutorial(in, tutorial_press(view));
    return in;
}

std::optional<world::ControlInput> play_with_grabbables(BotState& bot, const BotView& view,
                                                        bool stuck, std::uint32_t sequence) {
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    world::ControlInput in = bot_input(sequence);
    if (view.carried) {
        // Jump alternates on successive ticks (1, 0, 1, 0), which makes each struggle a new press.
        bot.struggle_toggle = bot.struggle_toggle ? 0 : 1;
        in.jump = bot.struggle_toggle;
        in.yaw = view.yaw;
        return in;
    }
    if (view.carrying) {
        bot.struggle_toggle = 0;
        bot.grab_mark.reset();
        // Set only on the first tick of a carry; the throw delay below counts from it.
        if (!bot.carry_since) bot.carry_since = now;
        Vec3 target;
        if (const auto opponent = nearest_opponent(view, 12.0f)) {
            target = *opponent;
        } else {
            target = wander_target(bot, view, bot.anchor.value_or(view.position), stuck);
        }
        const Turn turn = turn_toward(view.position, view.yaw, target, rate);
        in.yaw = turn.yaw;
        in.stick.y = -1.0f;
        // 0.25 is added to the pitch and the sum is capped: a pitch of 0.9 gives 1.0, not 1.15.
        in.pitch = std::min(pitch_toward(view.position, target) + 0.25f, 1.0f);
        // Nothing is thrown in the first 1.5 s. After that primary flips every tick until the view
        // no longer reports carrying.
        if (now >= *bot.carry_since + ticks_for(1.5, rate)) {
            bot.primary_toggle = bot.primary_toggle ? 0 : 1;
            in.primary = bot.primary_toggle;
        }
        in.jump = stuck ? 1 : 0;
        return in;
    }
    // Cleared so that the next carry gets its own 1.5 s wait.
    bot.carry_since.reset();
    prune_marks(bot.dropped_grabbables, now);
    if (nearest_opponent(view, 12.0f) || view.building) return std::nullopt;
    std::vector<Vec3> candidates;
    for (const Vec3& g : view.grabbables) {
        if (fresh(bot.dropped_grabbables, g, 0.75f)) candidates.push_back(g);
    }
    const auto target = nearest(candidates, view.position, 15.0f);
    if (!target) return std::nullopt;
    // A target within 0.75 m of the mark counts as the same thing, so one that shifts slowly keeps
    // its start time; any other target restarts the 6 s.
    if (!(bot.grab_mark && distance(bot.grab_mark->position, *target) <= 0.75f)) {
        bot.grab_mark = GrabMark{*target, now};
    } else {
        bot.grab_mark->position = *target;
    }
    // After 6 s without a pick-up the spot is left alone for 15 s. This tick still walks to it;
    // from the next one the freshness filter drops it.
    if (now >= bot.grab_mark->since + ticks_for(6.0, rate)) {
        bot.dropped_grabbables.push_back(SpotMark{*target, now + ticks_for(15.0, rate)});
        bot.grab_mark.reset();
    }
    const Turn turn = turn_toward(view.position, view.yaw, *target, rate);
    const float d = horizontal_distance(*target, view.position);
    in.yaw = turn.yaw;
    // The press range is wider than the stopping distance below: at 2.0 m the bot walks and may
    // press, at 1.5 m it only presses.
    in.interact = toggle(bot.pickup_toggle, d <= 2.6f && turn.facing && view.can_press) ? 1 : 0;
    const bool moving = d > 1.6f;
    in.stick.y = moving ? -1.0f : 0.0f;
    in.held_actions = action_buttons(view, moving, false, false);
    in.jump = moving && stuck ? 1 : 0;
    in.pitch = pitch_toward(view.position, *target);
    return in;
}

// State changes only when the answer is yes, so a refused call does not restart the delay.
bool press_now(BotState& bot, const BotView& view, bool facing) {
    if (!facing || !view.can_press) return false;
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    std::uint32_t delay = ticks_for(1.0, rate);
    // Pressing again within 1.5 m of the last press waits longer, by style. With 20 ticks per
    // second and style 1, a press at tick 100 blocks the next until 180 here, but only until 120
    // elsewhere.
    if (bot.last_press_pos && horizontal_distance(*bot.last_press_pos, view.position) <= 1.5f) {
        const double s = bot.style == 0 ? 10.0 : (bot.style == 1 ? 4.0 : 6.0);
        delay = ticks_for(s, rate);
    }
    // The minimum of 1 refuses a second press on the same tick even if the delay comes out as
    // zero.
    if (now < bot.last_press_at + std::max<std::uint32_t>(1, delay)) return false;
    bot.last_press_at = now;
    bot.last_press_pos = view.position;
    return true;
}

std::optional<world::ControlInput> use_press_points(BotState& bot, const BotView& view, bool stuck,
                                                    std::uint32_t sequence) {
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    prune_marks(bot.pressed_spots, now);
    const auto is_fresh = [&](Vec3 p) { return fresh(bot.pressed_spots, p, 0.5f); };
    std::optional<Vec3> target;
    bool stand = false;
    // With a waypoint only press points within 1.5 m of it count, so stands and plates cannot pull
    // the bot off its route. Without one, the three lists compete by distance to the bot.
    if (view.waypoint_step) {
        std::vector<Vec3> near;
        for (const Vec3& p : view.press_points) {
            if (is_fresh(p) && distance(p, *view.waypoint_step) <= 1.5f) near.push_back(p);
        }
        target = nearest(near, *view.waypoint_step, std::numeric_limits<float>::infinity());
    } else {
        float best = 0.0f;
        const auto consider = [&](const std::vector<Vec3>& list, bool is_stand) {
            for (const Vec3& p : list) {
                const float d = distance(p, view.position);
                // Written as a negated comparison, this also skips a point whose distance is NaN.
                if (!is_fresh(p) || !(d <= 15.0f)) continue;
                // The strict comparison keeps the earlier point on a tie, so press points win over
                // egg stands, and those over plates.
                if (!target || d < best) {
                    target = p;
                    best = d;
                    stand = is_stand;
                }
            }
        };
        consider(view.press_points, false);
        consider(view.egg_stands, false);
        consider(view.plate_points, true);
    }
    if (!target) return std::nullopt;
    const Turn turn = turn_toward(view.position, view.yaw, *target, rate);
    const float d = horizontal_distance(*target, view.position);
    world::ControlInput in = bot_input(sequence);
    in.yaw = turn.yaw;
    // Closes the target for 20 s and clears the arrival time, so the next target gets its own 4 s.
    const auto mark = [&] {
        bot.pressed_spots.push_back(SpotMark{*target, now + ticks_for(20.0, rate)});
        bot.arrived_since.reset();
    };
    bool moving = false;
    // Plates are worked by standing on them: no interact, and the 4 s start again if the bot
    // drifts beyond 0.6 m.
    if (stand) {
        if (d > 0.6f) {
            bot.arrived_since.reset();
            moving = true;
        } else {
            if (!bot.arrived_since) bot.arrived_since = now;
            if (now - *bot.arrived_since >= ticks_for(4.0, rate)) mark();
        }
        in.pitch = 0.0f;
    } else {
        if (d > 2.5f) {
            bot.arrived_since.reset();
        } else {
            if (!bot.arrived_since) bot.arrived_since = now;
            // The press is tried before the time limit, so one on the last tick still counts. The
            // limit keeps the bot from waiting out a long delay: style 0 may have to wait 10 s
            // near its last press, but gives up after 4.
            if (press_now(bot, view, turn.facing)) {
                in.interact = 1;
                mark();
            } else if (now - *bot.arrived_since >= ticks_for(4.0, rate)) {
                mark();
            }
        }
        moving = d > 1.6f;
        in.pitch = pitch_toward(view.position, *target);
    }
    in.stick.y = moving ? -1.0f : 0.0f;
    in.held_actions = action_buttons(view, moving, false, false);
    in.jump = moving && stuck ? 1 : 0;
    return in;
}

TickAction pick_tick_action(BotState& bot, const BotView& view) {
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    TickAction out;
    const bool timer = now >= bot.next_action_at;
    if (timer) bot.next_action_at = now + ticks_ahead(uniform_between(bot.rng, 7.0f, 9.0f), rate);

    std::vector<TickAction> candidates;
    bool slot_use = false;
    if (!view.move_item_slots.empty()) {
        // Slot uses fall in the middle of each period. With p = 140 they come at ticks 70 and 210,
        // taking list entries 0 and 1. The minimum of 2 keeps the modulo valid.
        std::uint32_t p = ticks_for(7.0, rate);
        if (p <= 2) p = 2;
        if (now % p == p / 2) {
            const std::uint8_t slot = view.move_item_slots[(now / p) % view.move_item_slots.size()];
            candidates.push_back(TickAction{
                world::flag_press(world::PressKind::Equip, static_cast<std::uint8_t>(slot + 2)),
                false, true});
            slot_use = true;
        }
    }
    if (view.building && view.build_ghost && now % ticks_ahead(2.0, rate) == 0) {
        candidates.push_back(TickAction{world::place_press(*view.build_ghost), false, false});
    }
    // The value cycles through 2, 3 and 4: with p = 200, tick 200 gives 3, 400 gives 4 and 600
    // gives 2. A slot use on the same tick suppresses it.
    if (const std::uint32_t p = ticks_ahead(10.0, rate); now != 0 && now % p == 0 && !slot_use) {
        candidates.push_back(
            TickAction{world::flag_press(world::PressKind::Equip,
                                         static_cast<std::uint8_t>((now / p) % 3 + 2)),
                       false, false});
    }
    // Actions due on the same tick go out on consecutive ticks: one waits, a third is dropped.
    std::size_t next = 0;
    // When a press was waiting, `next` stays 0 and this tick's first candidate takes its place in
    // the queue; otherwise candidate 0 goes out and candidate 1 waits.
    if (bot.queued_action) {
        out.action = bot.queued_action;
        bot.queued_action.reset();
    } else if (!candidates.empty()) {
        out.action = candidates[0].action;
        out.primary = candidates[0].primary;
        next = 1;
    }
    if (out.action && next < candidates.size()) bot.queued_action = candidates[next].action;

    // On a timer tick press_now is not called, so its delay is neither checked nor restarted.
    out.interact = timer || press_now(bot, view, true);
    return out;
}

void merge_tick_action(const TickAction& tick, const BotView& view, world::ControlInput& input) {
    input.interact |= tick.interact ? 1 : 0;
    const bool placement =
        tick.action && tick.action->kind == static_cast<std::int32_t>(world::PressKind::Build);
    input.primary |= (placement || tick.primary) ? 1 : 0;
    // A press already in the input is kept, unless the tick action comes with primary; then its
    // press replaces the old one so that the two go out together.
    if ((input.press.kind == world::no_press || tick.primary) && tick.action)
        input.press = *tick.action;
    input.held_actions |= action_buttons(view, false, false, false);
}

void merge_tick_action_marked(BotState& bot, const TickAction& tick, const BotView& view,
                              world::ControlInput& input) {
    merge_tick_action(tick, view, input);
    // Asks for the tick's own buttons instead of reading input.held_actions, which may also hold
    // bits set by walking.
    if (action_buttons(view, false, false, false) != 0) {
        bot.own_press_until = view.tick + ticks_for(2.0, rate_of(view.tick_hz));
    }
}

}  // namespace morva::playtest
