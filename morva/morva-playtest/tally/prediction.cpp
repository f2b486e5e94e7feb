/*
 * Each tick's events and vehicle touches are stored as tick numbers in short queues, and a later
 * look at the client's running totals uses those queues to explain any new corrections. A tick's
 * events and touches should go in before its snapshot, since the lookups include the current tick.
 * An explanation is tried in a fixed order: snap, bump, then an episode with a cause. The text
 * functions at the end read only the summary, whose seconds field the caller has to fill in for
 * the rates to be above 0.
 */
#include "morva/morva-playtest/tally/prediction.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-playtest/tally/report_text.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/world.h"

namespace morva::playtest {
namespace {

// Relies on the convention that an event's first payload value is the entity it concerns; an event
// with no payload matches no bot.
bool names_bot(const blocks::BlockEvent& e, std::uint32_t script_id) {
    return !e.payload.empty() &&
           schema::values_equal(e.payload[0], schema::Value::entity(script_id));
}

// Ticks are pushed in rising order, so trimming the front is enough. The sum is made in 64 bits so
// that it can't wrap. An entry exactly window ticks old stays: with 60 at tick 100, 40 is kept and
// 39 goes.
void drop_older(std::deque<std::uint32_t>& queue, std::uint32_t t, std::uint32_t window) {
    while (!queue.empty() && static_cast<std::uint64_t>(queue.front()) + window < t)
        queue.pop_front();
}

// Trims even when nothing happened. The 60 ticks kept must not fall below the longest lookback
// used on these queues, which is 15.
void note(std::deque<std::uint32_t>& queue, std::uint32_t t, bool happened) {
    if (happened) queue.push_back(t);
    drop_older(queue, t, 60);
}

bool within(const std::deque<std::uint32_t>& queue, std::uint32_t t, std::uint32_t back) {
    // Clamped at 0 so that early ticks don't underflow. Both ends count: looking back 12 from tick
    // 100 accepts 88 to 100.
    const std::uint32_t low = t > back ? t - back : 0;
    return std::ranges::any_of(queue, [&](std::uint32_t x) { return low <= x && x <= t; });
}

// A running total that drops, as after a restart of the count, gives 0 rather than a huge unsigned
// difference.
std::uint32_t grown(std::uint32_t now, std::uint32_t before) {
    return now > before ? now - before : 0;
}

// Corrections a minute: 6 in 120 s give 3. With no time recorded the rate is 0.
float rate_of_corrections(const PredictionSummary& s) {
    return s.seconds > 0.0f ? 60.0f * static_cast<float>(s.corrections) / s.seconds : 0.0f;
}

}  // namespace

PredictionEvents find_prediction_events(std::span<const blocks::BlockConfig> blocks) {
    using blocks::KnownEvent;
    // Pairs each handle with its tag through a member pointer, so a handle added to
    // PredictionEvents needs a row here or it keeps its default value.
    struct Tagged {
        world::EventHandle PredictionEvents::*handle;
        KnownEvent tag;
    };
    static constexpr Tagged tagged[] = {
        {&PredictionEvents::respawned, KnownEvent::health_respawned},
        {&PredictionEvents::damaged, KnownEvent::health_damaged},
        {&PredictionEvents::sat, KnownEvent::emote_sat},
        {&PredictionEvents::stood, KnownEvent::emote_stood},
        {&PredictionEvents::spawned, KnownEvent::spawned},
        {&PredictionEvents::entered, KnownEvent::vehicle_entered},
        {&PredictionEvents::exited, KnownEvent::vehicle_exited},
        {&PredictionEvents::used, KnownEvent::item_used},
        {&PredictionEvents::cast, KnownEvent::ability_cast},
        {&PredictionEvents::refused, KnownEvent::ability_refused},
        {&PredictionEvents::applied, KnownEvent::ability_applied},
        {&PredictionEvents::expired, KnownEvent::ability_expired},
    };
    PredictionEvents found;
    for (const Tagged& t : tagged) found.*t.handle = world::find_tagged_event(blocks, t.tag);
    return found;
}

bool match_bot_event(const std::vector<blocks::BlockEvent>& events,
                     std::initializer_list<world::EventHandle> handles, std::uint32_t script_id) {
    return std::ranges::any_of(events, [&](const blocks::BlockEvent& e) {
        // The handle and the bot must match on the same event; a cast by one bot and a hit on
        // another don't combine.
        return std::ranges::any_of(handles, [&](world::EventHandle h) { return h.matches(e); }) &&
               names_bot(e, script_id);
    });
}

void note_tick_events(PredictionTally& tally, const PredictionEvents& watched,
                      std::span<const std::string> action_names, std::uint32_t t,
                      std::uint32_t script_id, const WatchedBot& bot,
                      const std::vector<blocks::BlockEvent>& events) {
    const PredictionEvents& w = watched;
    // These events change the bot's place by the game's own doing, so corrections around them are
    // filed as snaps and not as mispredictions.
    const bool game_move = match_bot_event(events, {w.respawned}, script_id) ||
                           match_bot_event(events, {w.sat, w.stood}, script_id) ||
                           match_bot_event(events, {w.spawned}, script_id) ||
                           match_bot_event(events, {w.entered, w.exited}, script_id);
    const bool cast = match_bot_event(events, {w.cast}, script_id);
    note(tally.recent_casts, t, cast);
    bool action = false;
    // Looks for one press that is an action in its own right and stops at the first, so a tick
    // adds at most one action however many keys went down. The size check also guards the name
    // lookup below.
    for (const auto& e : events) {
        if (e.block_index != world::action_events || e.event_index >= action_names.size() ||
            !names_bot(e, script_id))
            continue;
        // The engine's presses and the movement keys are no actions of the bot's own.
        if (e.event_index == world::jump_press || e.event_index == world::primary_press ||
            e.event_index == world::interact_press)
            continue;
        const std::string& pressed = action_names[e.event_index];
        if (pressed == "sprint" || pressed == "crouch") continue;
        const schema::Value name = schema::Value::string(pressed);
        // A press that cast an ability of the same name in this tick, or was refused it, belongs
        // to the ability. A "dash" press beside a cast with id "dash" is counted as a cast only,
        // and a refused one as neither cast nor action.
        const bool ability = std::ranges::any_of(events, [&](const blocks::BlockEvent& a) {
            const schema::Value* id =
                w.cast.matches(a)      ? blocks::held_field(a.payload, &blocks::AbilityCast::id)
                : w.refused.matches(a) ? blocks::held_field(a.payload, &blocks::AbilityRefused::id)
                                       : nullptr;
            return id && names_bot(a, script_id) && schema::values_equal(*id, name);
        });
        // Moves on to the next press instead of stopping, as another key in the same tick may
        // still be an action.
        if (ability) continue;
        action = true;
        break;
    }
    note(tally.recent_actions, t, action);
    const bool item = match_bot_event(events, {w.used}, script_id);
    note(tally.recent_item_uses, t, item);
    tally.summary.casts += cast ? 1 : 0;
    tally.summary.actions += action ? 1 : 0;
    tally.summary.item_uses += item ? 1 : 0;
    note(tally.recent_hits, t, match_bot_event(events, {w.damaged}, script_id));
    note(tally.recent_statuses, t, match_bot_event(events, {w.applied, w.expired}, script_id));
    // The 6 m test catches teleports that raise no event. It needs the position from before this
    // tick, so last_position may only be updated at the end of the function.
    if (game_move || (tally.last_position && bot.position &&
                      distance(*tally.last_position, *bot.position) > 6.0f)) {
        tally.snap_mark = t;
    }
    if (bot.position) {
        // The height limit is wider than the horizontal one so that a bot standing on or under
        // another counts too. The others list must leave out the watched bot, which would
        // otherwise always bump into itself.
        const bool bumped = std::ranges::any_of(bot.others, [&](const Vec3& o) {
            return horizontal_distance(o, *bot.position) < 1.5f &&
                   std::fabs(o.y - bot.position->y) < 4.0f;
        });
        if (bumped) tally.recent_bumps.push_back(t);
    }
    // Bumps are kept for 12 ticks, more than the 3 that note_snapshot looks back.
    drop_older(tally.recent_bumps, t, 12);
    // The last known position survives ticks without one, so a bot that returns more than 6 m away
    // sets the snap mark.
    if (bot.position) tally.last_position = bot.position;
}

void note_vehicle_touches(PredictionTally& tally, std::uint32_t t, const SeatedBot& bot,
                          const std::vector<VehicleTouch>& vehicles) {
    float radius = 0.4f;
    Vec3 position = bot.position;
    // A seated bot is measured as its vehicle, with the mean of the two extents as radius. If that
    // vehicle isn't in the list, the bot's own position and 0.4 m remain.
    if (bot.seated) {
        const auto own = std::ranges::find(vehicles, bot.vehicle, &VehicleTouch::script_id);
        if (own != vehicles.end()) {
            radius = (own->extent_x + own->extent_z) * 0.5f;
            position = own->position;
        }
    }
    for (const auto& v : vehicles) {
        if (bot.seated && v.script_id == bot.vehicle) continue;
        if (!v.moving_a && !v.moving_b) continue;
        // Both bodies are treated as circles with 0.5 m to spare. For a bot on foot and a vehicle
        // with extents 1 and 2, the limit is 1.5 + 0.4 + 0.5 = 2.4 m.
        if (!(horizontal_distance(v.position, position) <
              (v.extent_x + v.extent_z) * 0.5f + radius + 0.5f))
            continue;
        if (!(std::fabs(v.position.y - position.y) < 4.0f)) continue;
        // Avoids a second entry when this tick has already been noted as a bump. One touching
        // vehicle is enough, so the search ends here.
        if (tally.recent_bumps.empty() || tally.recent_bumps.back() != t)
            tally.recent_bumps.push_back(t);
        return;
    }
}

// The figures are running totals, so each call works on the growth since the previous one. Moves
// are the exception and are copied as the total.
void note_snapshot(PredictionTally& tally, std::uint32_t t, const ClientFigures& figures) {
    PredictionSummary& s = tally.summary;
    const ClientFigures before = tally.previous;
    s.snaps += grown(figures.snaps, before.snaps);
    s.moves = figures.moves;
    // Stored before any early return; otherwise corrections filed as a snap or bump would be
    // counted again at the next snapshot.
    tally.previous = figures;
    const std::uint32_t n = grown(figures.corrections, before.corrections);
    if (n == 0) return;
    const float d = figures.distance - before.distance;
    if (tally.snap_mark) {
        const std::uint32_t mark = *tally.snap_mark;
        // A mark at tick 100 covers snapshots from 98 to 115. All corrections in that span are
        // added to the snaps one by one and never reach the correction count or distance.
        const std::uint32_t low = mark > 2 ? mark - 2 : 0;
        if (low <= t && static_cast<std::uint64_t>(t) <= static_cast<std::uint64_t>(mark) + 15) {
            s.snaps += n;
            tally.episode.reset();
            return;
        }
    }
    if (within(tally.recent_bumps, t, 3)) {
        // Corrections at most 3 ticks apart form one bump, because the mark moves along with each
        // of them: 100, 103 and 106 count once, and 110 starts another.
        if (!(tally.bump_mark &&
              static_cast<std::uint64_t>(t) <= static_cast<std::uint64_t>(*tally.bump_mark) + 3)) {
            ++s.bumps;
        }
        tally.bump_mark = t;
        // Ends the running episode, so the next correction that is neither snap nor bump opens a
        // new one with its own cause.
        tally.episode.reset();
        return;
    }
    if (tally.episode &&
        static_cast<std::uint64_t>(t) <= static_cast<std::uint64_t>(tally.episode->tick) + 3) {
        // Only the part above the episode's largest is added, so an episode contributes its peak
        // and not its sum. Growth of 0.2, 0.5 and 0.3 m adds 0.2, 0.3 and 0, which makes 0.5 m and
        // one correction.
        s.distance += std::max(d - tally.episode->largest, 0.0f);
        if (!std::isnan(d)) tally.episode->largest = std::max(tally.episode->largest, d);
    } else {
        ++s.corrections;
        s.distance += d;
        // The cause is chosen once, when the episode opens, and the first match wins: with a cast
        // 10 ticks ago and a hit 5 ticks ago, the cast is named. Status changes get 15 ticks
        // instead of 12. With no match no counter moves, and cause_line shows the episode as
        // other.
        if (within(tally.recent_casts, t, 12)) {
            ++s.after_cast;
        } else if (within(tally.recent_actions, t, 12)) {
            ++s.after_action;
        } else if (within(tally.recent_item_uses, t, 12)) {
            ++s.after_item_use;
        } else if (within(tally.recent_hits, t, 12)) {
            ++s.after_hit;
        } else if (within(tally.recent_statuses, t, 15)) {
            ++s.after_status;
        }
        tally.episode = Episode{t, d};
    }
    // Moved forward on each correction, so an episode can run on for as long as the gaps stay
    // within 3 ticks.
    tally.episode->tick = t;
    s.longest = std::max(s.longest, tally.episode->largest);
}

std::string prediction_line(const PredictionSummary& s) {
    // Distance holds one peak per episode, so this is the mean peak in centimetres: 1.2 m over 4
    // episodes gives 30.
    const double mean =
        s.corrections ? static_cast<double>(s.distance) / s.corrections * 100.0 : 0.0;
    // The last argument, 1.5, repeats the bump distance tested in note_tick_events; change the two
    // together.
    return fmt::format(
        "{} corrections a minute over {} s ({} moves), mean {} cm, longest {} m; {} snaps "
        "(respawns, teleports); {} bumps (another player within {} m, or under or on it, or a "
        "moving vehicle touching it)",
        fixed_text(rate_of_corrections(s), 1), fixed_text(s.seconds, 0), s.moves,
        fixed_text(mean, 0), fixed_text(s.longest, 2), s.snaps, s.bumps, 1.5);
}

std::optional<std::string> own_presses_line(const PredictionSummary& s) {
    if (s.casts == 0 && s.actions == 0 && s.item_uses == 0) return std::nullopt;
    return fmt::format("{} casts, {} actions, {} item uses", s.casts, s.actions, s.item_uses);
}

std::string cause_line(const PredictionSummary& s) {
    // Summed in 64 bits so that the five counters can't overflow before the comparison.
    const std::uint64_t known = static_cast<std::uint64_t>(s.after_cast) + s.after_action +
                                s.after_item_use + s.after_hit + s.after_status;
    const std::uint64_t other = s.corrections > known ? s.corrections - known : 0;
    return fmt::format(
        "{} after the bot's own cast, {} after its own action, {} after its own item use, {} "
        "after a hit on it, {} after a status started or ended on it, {} other",
        s.after_cast, s.after_action, s.after_item_use, s.after_hit, s.after_status, other);
}

std::vector<std::string> prediction_fixes(const PredictionSummary& s) {
    struct Row {
        const char* name;
        std::uint32_t corrections;
        std::uint32_t count;
        const char* advice;
    };
    const Row rows[] = {
        {"casts", s.after_cast, s.casts,
         "give the ability's [[abilities]] row a move (move = { ... }, or kind = \"dash\" or "
         "\"blink\") rather than moving the caster in Abilities.onCast "
         "(docs/scripting/abilities.md)"},
        {"actions", s.after_action, s.actions,
         "declare the action's move on its [[actions]] row (move, cooldown, when) rather than "
         "moving the presser in Players.onAction (docs/scripting/controls.md)"},
        {"item uses", s.after_item_use, s.item_uses,
         "declare the item's move on its [[items]] row (move, and consume for a potion) rather "
         "than moving the user in Inventory.onUsed (docs/scripting/controls.md)"},
    };
    std::vector<std::string> out;
    for (const Row& row : rows) {
        // Advice needs at least 3 corrections and a correction for at least a quarter of the
        // presses: 3 after 12 casts is reported, 3 after 13 is not. Multiplying in 64 bits avoids
        // both division and overflow.
        if (row.corrections >= 3 && 4ull * row.corrections >= row.count) {
            out.push_back(fmt::format("{} corrections after the bot's own {}: {}", row.corrections,
                                      row.name, row.advice));
        }
    }
    return out;
}

std::optional<std::string> jank_finding(const PredictionSummary& s) {
    const float r = rate_of_corrections(s);
    const float m = s.corrections ? s.distance / static_cast<float>(s.corrections) : 0.0f;
    // Frequent corrections are enough alone, while rarer ones must also be large. At 8 a minute, a
    // mean of 0.6 m gives a finding and 0.3 m doesn't; at 13 a minute the mean no longer matters.
    if (!(r > 12.0f || (r >= 6.0f && s.corrections > 0 && m > 0.5f))) return std::nullopt;
    return fmt::format(
        "the bots' own screens would jank: snapshots corrected a bot's predicted moves {} times a "
        "minute (mean {} cm). Something moves or stops players, or moves what they stand on, "
        "outside the move: see validate's movement warnings, and use a MoveModifier or "
        "Effects.tween (docs/scripting/movement.md)",
        fixed_text(r, 0), fixed_text(static_cast<double>(m) * 100.0, 0));
}

}  // namespace morva::playtest
