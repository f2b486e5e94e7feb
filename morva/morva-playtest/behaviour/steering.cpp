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

world::ControlInput steer_to(BotState& bot, const BotView& view, const FootView& foot, Vec3 goal,
                             bool stuck, std::uint32_t sequence) {
    const std::uint32_t rate = rate_of(view.tick_hz);
    const std::uint32_t now = view.tick;
    const Vec3 pos = view.position;
    const float feet = foot.feet.y;

    // 1. A long move since the last tick: a fall (or a respawn) from where the bot stood.
    if (bot.steer_last_pos && distance(*bot.steer_last_pos, pos) > 6.0f) {
        keep_last(bot.fall_spots, *bot.steer_last_pos, 24);
        if (bot.hop_target) keep_last(bot.failed_hops, *bot.hop_target, 24);
        bot.hop_target.reset();
        bot.hop_wait_since.reset();
        bot.needs_hop = 0;
    }
    bot.steer_last_pos = pos;

    // 2-3. Limits by the moves, and whether a wall needs a hop.
    const bool walking = is_ground_state(foot.state);
    const bool swimming = foot.state == "swim";
    const bool double_jump = has_move(foot, "double_jump");
    const float jump_height = double_jump ? 2.7f : 1.5f;
    const float reach = has_move(foot, "glide") ? 14.0f : (double_jump ? 9.5f : 5.5f);
    const float rise = double_jump ? 2.4f : 1.2f;
    if (walking) {
        bot.wall_dir.reset();
        if (goal.y - feet > jump_height && horizontal_distance(goal, pos) <= 10.0f &&
            !foot.wall_points.empty()) {
            bot.needs_hop = pick_step_point(bot, view, foot, goal, 1, reach, rise) ? 0 : 1;
        } else {
            bot.needs_hop = 0;
        }
    }

    // 4. The aim.
    Vec3 aim = goal;
    if (foot.velocity.y > 0.0f && bot.hop_target && !walking && !swimming &&
        horizontal_distance(*bot.hop_target, pos) > 0.5f) {
        aim = *bot.hop_target;
    } else {
        bot.hop_target = pick_step_point(bot, view, foot, goal, 0, reach, rise);
        if (bot.hop_target) aim = *bot.hop_target;
    }

    enum class Jump { none, toggle, timed };
    Jump jump = Jump::none;
    bool moving = false;
    const float o = horizontal_distance(aim, pos);
    if (bot.needs_hop) {
        // 5. Up a wall.
        moving = true;
        if (foot.state == "wall" && now >= bot.next_jump_at) {
            if (const auto w = nearest_horizontal(foot.wall_points, pos,
                                                  std::numeric_limits<float>::infinity())) {
                bot.wall_dir = flat_dir(pos, *w);
            }
        }
        if (goal.y - feet > 0.5f && !foot.wall_points.empty()) {
            std::vector<Vec3> behind;
            if (bot.wall_dir) {
                for (const Vec3& w : foot.wall_points) {
                    const auto d = flat_dir(pos, w);
                    if (d && d->x * bot.wall_dir->x + d->z * bot.wall_dir->z < -0.3f)
                        behind.push_back(w);
                }
            }
            const auto& pool = bot.wall_dir && !behind.empty() ? behind : foot.wall_points;
            if (const auto w =
                    nearest_horizontal(pool, pos, std::numeric_limits<float>::infinity()))
                aim = *w;
        }
        if (foot.state == "wall") {
            jump = (walking || bot.jump_toggle) ? Jump::toggle : Jump::timed;
        } else if (walking && horizontal_distance(aim, pos) <= 1.5f) {
            jump = Jump::toggle;
        }
    } else if (walking) {
        // 6. On the ground.
        if (!foot.step_safe && o > 1.0f) {
            if (const auto step = pick_step_point(bot, view, foot, goal, 1, reach, rise)) {
                bot.hop_target = step;
                aim = *step;
                bot.hop_wait_since.reset();
                if (!bot.step_wait_since) bot.step_wait_since = now;
                const double w = bot.style == 0 ? 0.5 : (bot.style == 1 ? 0.0 : 0.15);
                const std::uint32_t wait = saturate_u32(static_cast<double>(rate) * w);
                if (horizontal_distance(*step, pos) > 3.0f || now - *bot.step_wait_since >= wait) {
                    moving = true;
                    jump = Jump::toggle;
                    bot.step_wait_since.reset();
                }
            } else {
                if (!bot.hop_wait_since) bot.hop_wait_since = now;
                if (now - *bot.hop_wait_since >= ticks_for(6.0, rate)) {
                    bot.hop_wait_since.reset();
                    moving = true;
                    jump = Jump::toggle;
                }
            }
        } else {
            bot.hop_wait_since.reset();
            bot.step_wait_since.reset();
            moving = true;
            if (stuck || (aim.y - feet > 0.5f && o < 3.0f) ||
                fall_spot_ahead(bot, pos, aim, 1.0f)) {
                jump = Jump::toggle;
            }
        }
    } else if (swimming) {
        // 7. In water.
        moving = true;
        if (stuck || (aim.y - feet > 0.5f && o < 2.5f)) jump = Jump::timed;
    } else {
        // 7. In the air, gliding or climbing.
        moving = true;
        if (foot.ground_below) {
            const float above = feet - *foot.ground_below;
            const bool no_floor_ahead = !foot.ground_ahead || *foot.ground_ahead <= feet - 3.0f;
            if (foot.velocity.y < 0.0f && above < 3.0f && no_floor_ahead) moving = false;
            if (o <= 0.5f && *foot.ground_below > aim.y - 0.5f) moving = false;
        }
        if (now >= bot.next_jump_at) {
            if (foot.state == "glide") {
                if (o < 1.0f) jump = Jump::timed;
            } else if (foot.state != "climb") {
                const bool low =
                    !foot.ground_below || feet - aim.y < 0.3f || feet - *foot.ground_below > 4.0f;
                const bool can = (foot.jumps != 0 && double_jump) || has_move(foot, "glide");
                if (foot.velocity.y < -1.0f && o >= 1.0f && low && can) jump = Jump::timed;
            }
        }
    }

    // 8. The jump press.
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

    // 9. Output.
    world::ControlInput in = bot_input(sequence);
    in.yaw = yaw_toward(pos, aim);
    in.pitch = pitch_toward(pos, aim);
    in.stick.y = moving ? -1.0f : 0.0f;
    in.jump = pressed ? 1 : 0;
    if (moving && !fall_spot_ahead(bot, pos, aim, 3.5f))
        in.held_actions |= action_bit(view.actions, "sprint");
    return in;
}

}  // namespace morva::playtest
