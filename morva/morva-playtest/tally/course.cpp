/*
 * Each tick folds checkpoint events into per-bot progress first and compares positions second, so
 * a fall in the tick a checkpoint is reached is charged to the new checkpoint. A bot is known by
 * its index in the list passed in, which must therefore keep its order from tick to tick. The
 * closing report ends the stays still open, sorts everything and turns it into text, changing the
 * tally as it goes.
 */
#include "morva/morva-playtest/tally/course.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-playtest/tally/report_text.h"

namespace morva::playtest {
namespace {

// Callers pass a rate that went through rate_of, so the divisor is at least 1.
float seconds_of(std::uint32_t ticks, std::uint32_t rate) {
    return static_cast<float>(ticks) / static_cast<float>(rate);
}

std::string whole(float seconds) {
    return fmt::format("{}", std::round(static_cast<double>(seconds)));
}

// A new key starts at 0, and a full counter stays at its maximum instead of wrapping.
void count(std::map<std::int64_t, std::uint32_t>& map, std::int64_t key) {
    auto& n = map[key];
    if (n != UINT32_MAX) ++n;
}

}  // namespace

void tally_course_tick(CourseTally& tally, const std::vector<CourseBot>& bots, std::uint32_t tick,
                       world::EventHandle checkpoint_reached,
                       const std::vector<blocks::BlockEvent>& events) {
    // Entries are added but never removed. A new one starts at checkpoint 0 with since 0, so its
    // first stay is measured from tick 0.
    if (tally.progress.size() < bots.size()) tally.progress.resize(bots.size());
    for (const auto& event : events) {
        if (!checkpoint_reached.matches(event)) continue;
        const auto who = blocks::field_of(event.payload, &blocks::CheckpointReached::player);
        const schema::Value* order =
            blocks::held_field(event.payload, &blocks::CheckpointReached::order);
        const std::int64_t* checkpoint = order ? order->as_int() : nullptr;
        // An event without a player or an integer order is ignored, as is one for a player outside
        // the bot list.
        if (!who || !checkpoint) continue;
        const auto bot = std::ranges::find(bots, *who, &CourseBot::script_id);
        if (bot == bots.end()) continue;
        const std::size_t j = static_cast<std::size_t>(bot - bots.begin());
        BotProgress& p = tally.progress[j];
        const std::int64_t c = *checkpoint;
        tally.seen = true;
        // A bot counts towards a checkpoint only when it beats its own best: reaching 1, 3, then 2
        // adds to 1 and 3 but not to 2.
        if (p.furthest < c) {
            count(tally.reached, c);
            p.furthest = c;
        }
        // Touching the current checkpoint again neither restarts the stay nor forgets the fall
        // point.
        if (c == p.current) continue;
        // The record must be taken before the fields below change, since it describes the
        // checkpoint being left. A bot that reached 2 at tick 600 and reaches 3 at tick 1500 gets
        // a stay of 900 ticks on 2.
        tally.stays.push_back(StayRecord{p.fall_point, j, p.current, tick - p.since});
        p.current = c;
        p.since = tick;
        p.fall_point.reset();
    }
    for (std::size_t i = 0; i < bots.size(); ++i) {
        BotProgress& p = tally.progress[i];
        const auto& now = bots[i].position;
        // A jump of over 6 m in any direction counts, but both positions must be known. A tick
        // without a position clears the last one, so a bot that reappears far away is not counted
        // as falling.
        if (p.last_position && now && distance(*p.last_position, *now) > 6.0f) {
            count(tally.falls, p.current);
            p.fall_point = p.last_position;
        }
        p.last_position = now;
    }
}

std::vector<std::string> long_stay_lines(const std::vector<StayRecord>& stays,
                                         std::uint32_t tick_rate) {
    const std::uint32_t rate = rate_of(tick_rate);
    std::vector<std::string> out;
    for (const auto& stay : stays) {
        const float s = seconds_of(stay.ticks, rate);
        // Exactly 300 s is not reported: at 60 ticks a second, 18000 ticks pass silently and 18001
        // give a finding.
        if (!(s > 300.0f)) continue;
        std::string near;
        if (stay.fall_point) {
            near =
                fmt::format(" near ({}, {}, {})", fixed_text(stay.fall_point->x, 0),
                            fixed_text(stay.fall_point->y, 0), fixed_text(stay.fall_point->z, 0));
        }
        // Bots are indexed from 0 but named from 1.
        out.push_back(
            fmt::format("bot{} stayed {} s on checkpoint {}{}: a stage bots can't clear, "
                        "or a soft-lock",
                        stay.bot + 1, whole(s), stay.checkpoint, near));
    }
    return out;
}

CourseReport course_report(CourseTally&& tally, std::uint32_t final_tick, std::uint32_t tick_rate) {
    CourseReport report;
    if (!tally.seen) return report;
    const std::uint32_t rate = rate_of(tick_rate);
    // Each bot's last stay has no closing event, so it ends at the final tick. That tick must not
    // lie before any bot's since, because the subtraction is unsigned.
    for (std::size_t j = 0; j < tally.progress.size(); ++j) {
        const BotProgress& p = tally.progress[j];
        tally.stays.push_back(StayRecord{p.fall_point, j, p.current, final_tick - p.since});
    }

    std::vector<std::int64_t> furthest;
    for (const auto& p : tally.progress) furthest.push_back(p.furthest);
    std::ranges::sort(furthest, std::greater<>{});
    const std::int64_t top = furthest.empty() ? 0 : furthest.front();
    // The list runs from high to low, so an even count takes the lower of the two middle values:
    // 5, 4, 2, 1 gives 2.
    const std::int64_t median = furthest.empty() ? 0 : furthest[furthest.size() / 2];
    std::vector<std::string> furthest_texts;
    for (auto f : furthest) furthest_texts.push_back(fmt::format("{}", f));

    std::vector<std::pair<std::int64_t, std::uint32_t>> falls(tally.falls.begin(),
                                                              tally.falls.end());
    // The map yields checkpoints in ascending order and the sort is stable, so equal fall counts
    // list the lower checkpoint first.
    std::ranges::stable_sort(falls,
                             [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> fall_texts;
    for (std::size_t i = 0; i < falls.size() && i < 8; ++i) {
        const auto [checkpoint, n] = falls[i];
        std::uint64_t bots = 0;
        // Checkpoint 0 is where every bot starts. No event adds it to reached, as a new furthest
        // must exceed 0, so the number of bots stands in.
        if (checkpoint == 0) {
            bots = tally.progress.size();
        } else if (const auto it = tally.reached.find(checkpoint); it != tally.reached.end()) {
            bots = it->second;
        }
        fall_texts.push_back(fmt::format("after {}: {} ({} bots)", checkpoint, n, bots));
    }

    // Sorted in place because the findings below read the same list and should also come longest
    // first. Only the summary line is cut to eight entries.
    std::ranges::stable_sort(tally.stays,
                             [](const auto& a, const auto& b) { return a.ticks > b.ticks; });
    std::vector<std::string> stay_texts;
    for (std::size_t i = 0; i < tally.stays.size() && i < 8; ++i) {
        const auto& stay = tally.stays[i];
        stay_texts.push_back(fmt::format("{} s on {} (bot{})", whole(seconds_of(stay.ticks, rate)),
                                         stay.checkpoint, stay.bot + 1));
    }

    report.summary.push_back(fmt::format("furthest checkpoint {} (median {}): {}", top, median,
                                         join_or_none(furthest_texts)));
    report.summary.push_back(fmt::format("falls by checkpoint: {}", join_or_none(fall_texts)));
    report.summary.push_back(fmt::format("longest stays: {}", join_or_none(stay_texts)));
    report.findings = long_stay_lines(tally.stays, rate);
    return report;
}

}  // namespace morva::playtest
