#include "morva/morva-playtest/behaviour/steering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "morva/morva-playtest/behaviour/actions.h"

namespace morva::playtest {
namespace {

bool has_move(const FootView& foot, std::string_view move) {
    return std::ranges::find(foot.moves, move) != foot.moves.end();
}

void keep_last(std::vector<Vec3>& list, Vec3 p, std::size_t cap) {
    list.push_back(p);
    if (list.size() > cap) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(cap));
}

// Unit horizontal direction from a to b; none when they coincide.
std::optional<Vec3> flat_dir(Vec3 a, Vec3 b) {
    const float d = horizontal_distance(a, b);
    if (!(d > 0.0f) || !std::isfinite(d)) return std::nullopt;
    return Vec3{(b.x - a.x) / d, 0.0f, (b.z - a.z) / d};
}

// A fall spot near the bot's height lies within `range` horizontally in the aim's direction.
bool fall_spot_ahead(const BotState& bot, Vec3 position, Vec3 aim, float range) {
    const auto to_aim = flat_dir(position, aim);
    if (!to_aim) return false;
    for (const Vec3& s : bot.fall_spots) {
        if (std::fabs(s.y - position.y) > 1.5f) continue;
        if (!(horizontal_distance(s, position) < range)) continue;
        const auto to_spot = flat_dir(position, s);
        if (to_spot && to_spot->x * to_aim->x + to_spot->z * to_aim->z > 0.5f) return true;
    }
    return false;
}

Vec3 in_direction(Vec3 from, float yaw, float d) {
    return Vec3{from.x - std::sin(yaw) * d, from.y, from.z - std::cos(yaw) * d};
}

}  // namespace

world::ControlInput bot_input(std::uint32_t sequence) {
    world::ControlInput in;
    in.tick = sequence;
    return in;
}

bool is_ground_state(std::string_view s) {
    return s == "walk" || s == "sprint" || s == "crouch" || s == "slide";
}

bool is_opponent(const BotView& view, const SeenPlayer& other) {
    if (view.team) return other.team && *other.team != *view.team;
    return !other.team && view.combat;
}

std::optional<Vec3> nearest_opponent(const BotView& view, float range) {
    std::optional<Vec3> best;
    float best_d = 0.0f;
    const auto consider = [&](Vec3 p) {
        const float d = distance(p, view.position);
        if (!(d <= range)) return;
        if (!best || d < best_d) {
            best = p;
            best_d = d;
        }
    };
    for (const auto& o : view.others) {
        if (is_opponent(view, o)) consider(o.position);
    }
    for (const auto& n : view.hostile_npcs) consider(n);
    return best;
}

Vec3 wander_target(BotState& bot, const BotView& view, Vec3 anchor, bool stuck) {
    const std::uint32_t rate = rate_of(view.tick_hz);
    const std::uint32_t now = view.tick;
    if (bot.wander_point && !stuck && now < bot.wander_until) return *bot.wander_point;
    const Vec3 pos = view.position;
    Vec3 target;
    const std::size_t n = view.clearance.size();
    if (n > 0) {
        const std::size_t start = std::min<std::size_t>(
            n - 1, static_cast<std::size_t>(uniform(bot.rng) * static_cast<float>(n)));
        std::optional<Vec3> first;
        std::optional<Vec3> chosen;
        for (std::size_t i = 0; i < n && !chosen; ++i) {
            const std::size_t k = (start + i) % n;
            const float c = std::min(view.clearance[k] - 1.0f, 20.0f);
            if (!(c >= 1.5f)) continue;
            const float yaw =
                static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
            const Vec3 candidate = in_direction(pos, yaw, uniform_between(bot.rng, 1.5f, c));
            if (!first) first = candidate;
            if (distance(candidate, anchor) <= 20.0f) chosen = candidate;
        }
        if (!chosen) chosen = first;
        if (!chosen) {
            std::size_t best = 0;
            for (std::size_t k = 1; k < n; ++k) {
                if (view.clearance[k] > view.clearance[best]) best = k;
            }
            const float yaw =
                static_cast<float>(best) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
            chosen = in_direction(pos, yaw, view.clearance[best] / 2.0f);
        }
        target = *chosen;
    } else {
        const float theta = uniform(bot.rng) * 2.0f * std::numbers::pi_v<float>;
        const float r = uniform_between(bot.rng, 0.0f, 20.0f);
        target = Vec3{anchor.x + std::cos(theta) * r, anchor.y, anchor.z + std::sin(theta) * r};
    }
    if (uniform(bot.rng) < 0.5f) {
        if (const auto opponent = nearest_opponent(view, std::numeric_limits<float>::infinity())) {
            target = *opponent;
        }
    }
    bot.wander_point = target;
    bot.wander_until = now + ticks_for(uniform_between(bot.rng, 3.0f, 6.0f), rate);
    return target;
}

std::optional<Vec3> pick_step_point(const BotState& bot, const BotView& view, const FootView& foot,
                                    Vec3 goal, int mode, float reach, float rise) {
    const Vec3 pos = view.position;
    const float feet = foot.feet.y;
    if (mode == 0 && horizontal_distance(goal, pos) <= 2.5f) return goal;
    const float bot_to_goal = horizontal_distance(pos, goal);
    const float walk_rise = has_move(foot, "double_jump") ? 2.4f : 1.2f;
    std::optional<Vec3> best;
    float best_score = 0.0f;
    for (const Vec3& p : foot.ground_points) {
        const float from_bot = horizontal_distance(p, pos);
        if (from_bot < 1.0f || p.y < feet - 6.0f) continue;
        if (!(horizontal_distance(p, goal) < bot_to_goal - 0.5f)) continue;
        if (mode == 1 && (from_bot > reach || p.y - feet > rise)) continue;
        if (mode == 0 && p.y - feet > walk_rise) continue;
        std::uint32_t failures = 0;
        for (const Vec3& f : bot.failed_hops) failures += distance(f, p) <= 1.5f ? 1 : 0;
        const float score = 0.3f * std::max(feet - p.y, 0.0f) + distance(p, goal) +
                            0.3f * distance(pos, p) + 4.0f * static_cast<float>(failures);
        if (!best || score < best_score) {
            best = p;
            best_score = score;
        }
    }
    return best;
}

namespace {

// How this tick presses jump: not at all, every other tick, or once per quarter second.
enum class Jump { none, toggle, timed };

// One steering tick, handed from step to step: what the bot stands in and can reach, the
// point it aims at and whether it moves and jumps.
struct Steer {
    BotState& bot;
    const BotView& view;
    const FootView& foot;
    Vec3 goal;
    bool stuck;
    std::uint32_t rate = rate_of(view.tick_hz);
    std::uint32_t now = view.tick;
    Vec3 pos = view.position;
    float feet = foot.feet.y;
    bool walking = is_ground_state(foot.state);
    bool swimming = foot.state == "swim";
    bool double_jump = has_move(foot, "double_jump");
    float jump_height = double_jump ? 2.7f : 1.5f;
    float reach = has_move(foot, "glide") ? 14.0f : (double_jump ? 9.5f : 5.5f);
    float rise = double_jump ? 2.4f : 1.2f;
    Vec3 aim = goal;
    Jump jump = Jump::none;
    bool moving = false;
};

// Step: a long move since the last tick is a fall (or a respawn) from where the bot stood.
void note_fall(Steer& s) {
    BotState& bot = s.bot;
    if (bot.steer_last_pos && distance(*bot.steer_last_pos, s.pos) > 6.0f) {
        keep_last(bot.fall_spots, *bot.steer_last_pos, 24);
        if (bot.hop_target) keep_last(bot.failed_hops, *bot.hop_target, 24);
        bot.hop_target.reset();
        bot.hop_wait_since.reset();
        bot.needs_hop = 0;
    }
    bot.steer_last_pos = s.pos;
}

// Step: on the ground, whether a wall needs a hop: a goal higher than a jump, near, with
// walls around and no step point up to it.
void plan_wall_hop(Steer& s) {
    if (!s.walking) return;
    BotState& bot = s.bot;
    bot.wall_dir.reset();
    if (s.goal.y - s.feet > s.jump_height && horizontal_distance(s.goal, s.pos) <= 10.0f &&
        !s.foot.wall_points.empty()) {
        bot.needs_hop = pick_step_point(bot, s.view, s.foot, s.goal, 1, s.reach, s.rise) ? 0 : 1;
    } else {
        bot.needs_hop = 0;
    }
}

// Step: the aim: the hop target while rising toward it in the air, else the next step point
// toward the goal, else the goal.
void choose_aim(Steer& s) {
    BotState& bot = s.bot;
    if (s.foot.velocity.y > 0.0f && bot.hop_target && !s.walking && !s.swimming &&
        horizontal_distance(*bot.hop_target, s.pos) > 0.5f) {
        s.aim = *bot.hop_target;
    } else {
        bot.hop_target = pick_step_point(bot, s.view, s.foot, s.goal, 0, s.reach, s.rise);
        if (bot.hop_target) s.aim = *bot.hop_target;
    }
}

// Step: up a wall: on a wall the bot turns to the walls behind it, else it heads for the
// nearest wall and jumps when there.
void climb_wall(Steer& s) {
    BotState& bot = s.bot;
    const FootView& foot = s.foot;
    const Vec3 pos = s.pos;
    s.moving = true;
    if (foot.state == "wall" && s.now >= bot.next_jump_at) {
        if (const auto w =
                nearest_horizontal(foot.wall_points, pos, std::numeric_limits<float>::infinity())) {
            bot.wall_dir = flat_dir(pos, *w);
        }
    }
    if (s.goal.y - s.feet > 0.5f && !foot.wall_points.empty()) {
        std::vector<Vec3> behind;
        if (bot.wall_dir) {
            for (const Vec3& w : foot.wall_points) {
                const auto d = flat_dir(pos, w);
                if (d && d->x * bot.wall_dir->x + d->z * bot.wall_dir->z < -0.3f)
                    behind.push_back(w);
            }
        }
        const auto& pool = bot.wall_dir && !behind.empty() ? behind : foot.wall_points;
        if (const auto w = nearest_horizontal(pool, pos, std::numeric_limits<float>::infinity()))
            s.aim = *w;
    }
    if (foot.state == "wall") {
        s.jump = (s.walking || bot.jump_toggle) ? Jump::toggle : Jump::timed;
    } else if (s.walking && horizontal_distance(s.aim, pos) <= 1.5f) {
        s.jump = Jump::toggle;
    }
}

// Step: on the ground. Before an unsafe step the bot hops to a step point (after a pause by
// its style) or, without one, waits 6 s and jumps; otherwise it walks and jumps when stuck,
// below a near aim or before a known fall spot.
void walk_ground(Steer& s, float o) {
    BotState& bot = s.bot;
    const Vec3 pos = s.pos;
    const std::uint32_t now = s.now;
    if (s.foot.step_safe || !(o > 1.0f)) {
        bot.hop_wait_since.reset();
        bot.step_wait_since.reset();
        s.moving = true;
        if (s.stuck || (s.aim.y - s.feet > 0.5f && o < 3.0f) ||
            fall_spot_ahead(bot, pos, s.aim, 1.0f)) {
            s.jump = Jump::toggle;
        }
        return;
    }
    if (const auto step = pick_step_point(bot, s.view, s.foot, s.goal, 1, s.reach, s.rise)) {
        bot.hop_target = step;
        s.aim = *step;
        bot.hop_wait_since.reset();
        if (!bot.step_wait_since) bot.step_wait_since = now;
        const double w = bot.style == 0 ? 0.5 : (bot.style == 1 ? 0.0 : 0.15);
        const std::uint32_t wait = saturate_u32(static_cast<double>(s.rate) * w);
        if (horizontal_distance(*step, pos) > 3.0f || now - *bot.step_wait_since >= wait) {
            s.moving = true;
            s.jump = Jump::toggle;
            bot.step_wait_since.reset();
        }
        return;
    }
    if (!bot.hop_wait_since) bot.hop_wait_since = now;
    if (now - *bot.hop_wait_since >= ticks_for(6.0, s.rate)) {
        bot.hop_wait_since.reset();
        s.moving = true;
        s.jump = Jump::toggle;
    }
}

// Step: in the air, gliding or climbing: the bot stops pushing over a drop without floor
// ahead and over the aim; it glides or double-jumps down toward a far, low aim.
void steer_in_air(Steer& s, float o) {
    const FootView& foot = s.foot;
    const float feet = s.feet;
    s.moving = true;
    if (foot.ground_below) {
        const float above = feet - *foot.ground_below;
        const bool no_floor_ahead = !foot.ground_ahead || *foot.ground_ahead <= feet - 3.0f;
        if (foot.velocity.y < 0.0f && above < 3.0f && no_floor_ahead) s.moving = false;
        if (o <= 0.5f && *foot.ground_below > s.aim.y - 0.5f) s.moving = false;
    }
    if (s.now < s.bot.next_jump_at) return;
    if (foot.state == "glide") {
        if (o < 1.0f) s.jump = Jump::timed;
    } else if (foot.state != "climb") {
        const bool low =
            !foot.ground_below || feet - s.aim.y < 0.3f || feet - *foot.ground_below > 4.0f;
        const bool can = (foot.jumps != 0 && s.double_jump) || has_move(foot, "glide");
        if (foot.velocity.y < -1.0f && o >= 1.0f && low && can) s.jump = Jump::timed;
    }
}

// Step: the jump press this tick, from how the tick jumps.
bool press_jump(BotState& bot, Jump jump, std::uint32_t now, std::uint32_t rate) {
    bool pressed = false;
    switch (jump) {
        case Jump::none:
            bot.jump_toggle = 0;
            break;
        case Jump::toggle:
            bot.jump_toggle = bot.jump_toggle ? 0 : 1;
            pressed = bot.jump_toggle != 0;
            break;
        case Jump::timed:
            if (bot.jump_toggle) {
                pressed = false;
            } else {
                pressed = true;
                bot.next_jump_at = now + ticks_for(0.25, rate);
            }
            bot.jump_toggle = pressed ? 1 : 0;
            break;
    }
    return pressed;
}

}  // namespace

world::ControlInput steer_to(BotState& bot, const BotView& view, const FootView& foot, Vec3 goal,
                             bool stuck, std::uint32_t sequence) {
    Steer s{bot, view, foot, goal, stuck};
    note_fall(s);
    plan_wall_hop(s);
    choose_aim(s);
    const float o = horizontal_distance(s.aim, s.pos);
    if (bot.needs_hop) {
        climb_wall(s);
    } else if (s.walking) {
        walk_ground(s, o);
    } else if (s.swimming) {
        // In water the bot swims on and jumps up toward a near, higher aim.
        s.moving = true;
        if (stuck || (s.aim.y - s.feet > 0.5f && o < 2.5f)) s.jump = Jump::timed;
    } else {
        steer_in_air(s, o);
    }
    const bool pressed = press_jump(bot, s.jump, s.now, s.rate);

    world::ControlInput in = bot_input(sequence);
    in.yaw = yaw_toward(s.pos, s.aim);
    in.pitch = pitch_toward(s.pos, s.aim);
    in.stick.y = s.moving ? -1.0f : 0.0f;
    in.jump = pressed ? 1 : 0;
    if (s.moving && !fall_spot_ahead(bot, s.pos, s.aim, 3.5f))
        in.held_actions |= action_bit(view.actions, "sprint");
    return in;
}

}  // namespace morva::playtest
