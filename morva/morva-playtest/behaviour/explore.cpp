/*
 * Runs exploring on the memory kept in `bot.explore`. Each tick first checks for a sudden move,
 * then records the feet's cell and the seen points, and after that turns, keeps the current target
 * or chooses a new one. The choice tries its sources in a fixed order, and when none gives a point
 * the bot turns on the spot before trying again. Hazard heights and wall points from the recording
 * steps filter the later choices, so that order matters.
 */
#include "morva/morva-playtest/behaviour/explore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "morva/morva-playtest/behaviour/steering.h"

namespace morva::playtest {
namespace {

bool near_hazard(const ExploreMemory& m, float y) {
    return std::ranges::any_of(m.hazard_heights,
                               [y](float h) { return std::fabs(h - y) <= 0.12f; });
}

// A wall point hides `p` when it is more than 0.3 m nearer and within 30 degrees of its bearing.
// For `p` at 5 m, a wall at 4.6 m hides it and one at 4.8 m does not. Heights are ignored.
bool hidden(const ExploreMemory& m, Vec3 bot, Vec3 p) {
    const float dp = horizontal_distance(p, bot);
    const float ap = std::atan2(p.x - bot.x, p.z - bot.z);
    for (const Vec3& w : m.seen_walls) {
        const float dw = horizontal_distance(w, bot);
        if (!(dw + 0.3f < dp)) continue;
        const float aw = std::atan2(w.x - bot.x, w.z - bot.z);
        if (std::fabs(wrap_angle(ap - aw)) <= 0.5235988f) return true;
    }
    return false;
}

std::optional<Vec3> unit_flat(Vec3 from, Vec3 to) {
    const float d = horizontal_distance(from, to);
    if (!(d > 0.0f) || !std::isfinite(1.0f / d)) return std::nullopt;
    return Vec3{(to.x - from.x) / d, 0.0f, (to.z - from.z) / d};
}

float heading_dot(const ExploreMemory& m, Vec3 from, Vec3 p) {
    if (!m.explore_heading) return 0.0f;
    const auto u = unit_flat(from, p);
    return u ? u->x * m.explore_heading->x + u->z * m.explore_heading->z : 0.0f;
}

world::ControlInput turn_step(const BotState& bot, const BotView& view, std::uint32_t sequence) {
    const float limit = 4.712389f / static_cast<float>(rate_of(view.tick_hz));
    const float change = std::clamp(wrap_angle(bot.explore.turn_yaw - view.yaw), -limit, limit);
    world::ControlInput in = bot_input(sequence);
    in.yaw = view.yaw + change;
    return in;
}

void sample_cell(ExploreMemory& m, Vec3 feet, std::uint32_t now, std::uint32_t rate) {
    const std::uint32_t half = ticks_ahead(0.5, rate);
    if (m.cell_sampled_at && now >= *m.cell_sampled_at && now - *m.cell_sampled_at < half) return;
    m.cell_sampled_at = now;
    const Cell c = cell_of(feet);
    std::erase_if(m.frontier, [&](const Vec3& p) { return cell_of(p) == c; });
    // Erasing before appending keeps each cell once in `visited`, oldest first. The trim below
    // depends on this: with duplicates, dropping the front would remove a cell from `visited_set`
    // that is still listed.
    std::erase(m.visited, c);
    m.visited.push_back(c);
    m.visited_set.insert(c);
    while (m.visited.size() > 400) {
        m.visited_set.erase(m.visited.front());
        m.visited.erase(m.visited.begin());
    }
}

void snapshot(BotState& bot, const BotView& view, const FootView& foot, std::uint32_t now) {
    ExploreMemory& m = bot.explore;
    if (m.seen_at && now >= *m.seen_at && now - *m.seen_at < 8) return;
    m.seen_ground = foot.ground_points;
    m.seen_walls = foot.wall_points;
    m.seen_at = now;
    for (const Vec3& p : m.seen_ground) {
        if (foot.feet.y - p.y > 1.6f || near_hazard(m, p.y) || !(cell_novelty(bot, p) > 0.0f))
            continue;
        const Cell c = cell_of(p);
        if (std::ranges::any_of(m.frontier, [&](const Vec3& f) { return cell_of(f) == c; }))
            continue;
        m.frontier.push_back(p);
    }
    if (m.frontier.size() > 64) m.frontier.erase(m.frontier.begin(), m.frontier.end() - 64);
    (void)view;
}

// Step: the fall watch: a long move while falling onto seen ground marks that floor as a
// hazard, and drops the target and any turn.
void watch_falls(ExploreMemory& m, const FootView& foot, Vec3 pos) {
    // State 1 means the last tick was falling faster than 2 m/s with a floor below, 0 that it was
    // not; in state 2 the stored position is not compared.
    if (m.fall_watch.state != 2 && distance(m.fall_watch.position, pos) > 6.0f) {
        const auto g = m.fall_watch.ground;
        // The floor is blamed only if the fall was nearly over and began higher up. With position
        // 2.4, floor 1.0 and last standing height 3.0, the gap is 2.4 - 0.9 - 1.0 = 0.5 and the
        // drop 2.0, so 1.0 is marked.
        if (m.fall_watch.state == 1 && g && m.fall_watch.position.y - 0.9f - *g < 1.0f &&
            m.grounded_feet_y && *m.grounded_feet_y - *g >= 1.0f && !near_hazard(m, *g)) {
            m.hazard_heights.push_back(*g);
        }
        m.explore_target.reset();
        m.turn = false;
    }
    m.fall_watch.position = pos;
    m.fall_watch.state = foot.velocity.y < -2.0f && foot.ground_below ? 1 : 0;
    m.fall_watch.ground = foot.ground_below;
}

// Whether the target is to be chosen again: when due, stuck on the ground, missing, reached
// or hidden.
bool target_due(const ExploreMemory& m, Vec3 pos, std::uint32_t now, bool stuck, bool ground) {
    if (now >= m.replan_at || (stuck && ground) || !m.explore_target) return true;
    return horizontal_distance(*m.explore_target, pos) < 1.5f || hidden(m, pos, *m.explore_target);
}

// A target choice, and whether the exploring heading turns toward it.
struct Pick {
    std::optional<Vec3> target;
    bool set_heading = false;
};

// Choice: an opponent in sight, by style.
std::optional<Vec3> opponent_target(BotState& bot, const BotView& view, Vec3 pos) {
    const float threshold = bot.style == 0 ? 0.25f : (bot.style == 1 ? 0.7f : 0.5f);
    // The roll comes before the search, so it uses one random number even with no opponent in
    // sight.
    if (!(uniform(bot.rng) < threshold)) return std::nullopt;
    const auto o = nearest_opponent(view, std::numeric_limits<float>::infinity());
    if (o && !hidden(bot.explore, pos, *o)) return o;
    return std::nullopt;
}

// Choice: now and then the nearest other player in sight, 3 to 30 m away.
std::optional<Vec3> player_target(BotState& bot, const BotView& view, Vec3 pos) {
    std::optional<Vec3> best;
    float best_d = 0.0f;
    // Opponents are not left out here, so one passed over by the roll in `opponent_target` can
    // still be walked to.
    for (const auto& other : view.others) {
        const float h = horizontal_distance(other.position, pos);
        if (!(h > 3.0f && h <= 30.0f) || hidden(bot.explore, pos, other.position)) continue;
        const float d = distance(other.position, pos);
        if (!best || d < best_d) {
            best = other.position;
            best_d = d;
        }
    }
    if (best && uniform(bot.rng) < (bot.style == 3 ? 0.5f : 0.12f)) return best;
    return std::nullopt;
}

// The best scored seen ground: novel, along the heading, a little higher, not a failed hop.
std::optional<Vec3> best_scored_ground(BotState& bot, const FootView& foot, Vec3 pos) {
    const ExploreMemory& m = bot.explore;
    // The style sets how much distance adds to novelty: for novelty 1 at 12 m that term is 3.3 for
    // style 0, 4.5 for style 2 and 3.8 otherwise.
    const float w = bot.style == 0 ? 0.3f : (bot.style == 2 ? 1.5f : 0.8f);
    std::optional<Vec3> best_scored;
    float best_score = 0.0f;
    for (const Vec3& p : m.seen_ground) {
        const float u = uniform(bot.rng);
        const float d = horizontal_distance(p, pos);
        if (foot.feet.y - p.y > 1.6f || near_hazard(m, p.y) || !(d >= 1.5f) || hidden(m, pos, p))
            continue;
        std::uint32_t failed = 0;
        for (const Vec3& f : bot.failed_hops) failed += distance(f, p) <= 1.5f ? 1 : 0;
        // A level point 6 m away along the heading, with `u` 0.5, novelty 1 and `w` 0.8, scores
        // 0.3 + 0 + 3.4 + 0.8 = 4.5. One failed hop within 1.5 m of it brings that down to 0.5.
        const float score =
            0.6f * u + 0.5f * std::clamp(p.y - foot.feet.y, -1.0f, 1.5f) +
            (3.0f + d * w / 12.0f) * cell_novelty(bot, p) + 0.8f * heading_dot(m, pos, p) -
            (foot.feet.y - p.y > 1.0f ? 1.5f : 0.0f) - 4.0f * static_cast<float>(failed);
        if (!best_scored || score > best_score) {
            best_scored = p;
            best_score = score;
        }
    }
    return best_scored;
}

// Choice: the frontier point of most value (higher, nearer, along the heading).
std::optional<Vec3> frontier_target(const ExploreMemory& m, Vec3 pos) {
    std::optional<Vec3> best;
    float best_value = 0.0f;
    for (const Vec3& p : m.frontier) {
        if (near_hazard(m, p.y) || hidden(m, pos, p)) continue;
        // A point 2 m higher and 10 m away is worth 1 - 3 + 2 = 0 straight ahead and -4 directly
        // behind.
        const float value = (p.y - pos.y) * 0.5f - 0.3f * horizontal_distance(p, pos) +
                            2.0f * heading_dot(m, pos, p);
        if (!best || value >= best_value) {
            best = p;
            best_value = value;
        }
    }
    return best;
}

// Choice, after more than 5 misses: a random safe seen point, else the best scored ground.
Pick fallback_target(BotState& bot, const FootView& foot, Vec3 pos,
                     const std::optional<Vec3>& best_scored) {
    ExploreMemory& m = bot.explore;
    ++m.misses;
    // The first five misses give no target, which makes the caller turn on the spot; the sixth
    // resets the count and settles for known ground.
    if (m.misses <= 5) return {};
    m.misses = 0;
    std::vector<Vec3> safe;
    for (const Vec3& p : m.seen_ground) {
        if (foot.feet.y - p.y <= 1.0f && !near_hazard(m, p.y) && !hidden(m, pos, p))
            safe.push_back(p);
    }
    const std::uint64_t drawn = draw(bot.rng);
    Pick pick;
    if (!safe.empty()) {
        pick.target = safe[drawn % safe.size()];
    } else if (best_scored) {
        pick.target = best_scored;
    }
    pick.set_heading = pick.target.has_value();
    return pick;
}

// Step: a new target, by the first choice that gives one: an opponent, another player, novel
// seen ground, the frontier, then the fallback.
Pick pick_target(BotState& bot, const BotView& view, const FootView& foot, Vec3 pos) {
    ExploreMemory& m = bot.explore;
    Pick pick;
    pick.target = opponent_target(bot, view, pos);
    if (!pick.target) pick.target = player_target(bot, view, pos);
    // Walking to a player leaves the heading and the miss count as they were, so exploring resumes
    // in the old direction afterwards.
    if (pick.target) return pick;
    const std::optional<Vec3> best_scored = best_scored_ground(bot, foot, pos);
    // The best score can still fall on ground without novelty; the frontier then goes first and
    // this point is kept for the fallback.
    if (best_scored && cell_novelty(bot, *best_scored) > 0.0f) {
        m.misses = 0;
        return {best_scored, true};
    }
    if (auto frontier = frontier_target(m, pos)) {
        m.misses = 0;
        return {frontier, true};
    }
    return fallback_target(bot, foot, pos, best_scored);
}

// Step: the bot walks over the safe seen ground toward the target.
world::ControlInput walk_to_target(BotState& bot, const BotView& view, const FootView& foot,
                                   bool stuck, std::uint32_t sequence) {
    const ExploreMemory& m = bot.explore;
    FootView walk = foot;
    // The target must be set here. Without wall points `steer_to` cannot plan a new wall climb,
    // and the filtered ground keeps its step points off hazard heights and deep drops.
    walk.ground_points.clear();
    walk.wall_points.clear();
    for (const Vec3& p : m.seen_ground) {
        if (foot.feet.y - p.y <= 1.6f && !near_hazard(m, p.y)) walk.ground_points.push_back(p);
    }
    return steer_to(bot, view, walk, *m.explore_target, stuck, sequence);
}

}  // namespace

std::optional<world::ControlInput> explore_goal(BotState& bot, const BotView& view, bool stuck,
                                                std::uint32_t sequence) {
    // Nothing to stand on: no exploring.
    if (!view.on_foot) return std::nullopt;
    const FootView& foot = *view.on_foot;
    const bool ground = is_ground_state(foot.state);
    if (ground && !foot.ground_below) return std::nullopt;
    ExploreMemory& m = bot.explore;
    const std::uint32_t now = view.tick;
    const std::uint32_t rate = rate_of(view.tick_hz);
    const Vec3 pos = view.position;

    // Must run before `grounded_feet_y` is updated, because it compares the floor with the height
    // the bot stood at before the fall.
    watch_falls(m, foot, pos);
    // Where the feet have been and what the bot has seen.
    if (ground) {
        m.grounded_feet_y = foot.feet.y;
        sample_cell(m, foot.feet, now, rate);
    }
    // Comes before the target check so that `hidden` tests the target against the newest walls.
    snapshot(bot, view, foot, now);
    // A turn on the spot runs its course.
    if (m.turn) {
        if (now < m.turn_until) return turn_step(bot, view, sequence);
        m.turn = false;
    }
    if (!target_due(m, pos, now, stuck, ground)) {
        return walk_to_target(bot, view, foot, stuck, sequence);
    }
    const Pick pick = pick_target(bot, view, foot, pos);
    if (pick.set_heading && pick.target) m.explore_heading = unit_flat(pos, *pick.target);
    m.explore_target = pick.target;
    bot.hop_wait_since.reset();
    m.replan_at = now + ticks_for(uniform_between(bot.rng, 1.5f, 3.0f), rate);
    if (pick.target) return walk_to_target(bot, view, foot, stuck, sequence);
    // Without a target the bot turns on the spot, by 1.6 to 2.5 rad either way.
    const bool positive = (draw(bot.rng) & 1u) != 0;
    const float u = uniform(bot.rng);
    const float amount = 1.6f + 0.9999999f * u;
    // The amount stays below pi, so the wrapped difference in `turn_step` keeps the chosen side
    // instead of going the shorter way round.
    m.turn_yaw = view.yaw + (positive ? amount : -amount);
    // At 1.5 pi rad per second even the widest turn ends after about 0.55 s; the bot then holds
    // its yaw until the time is up.
    m.turn_until = now + ticks_for(0.8, rate);
    m.turn = true;
    return turn_step(bot, view, sequence);
}

}  // namespace morva::playtest
