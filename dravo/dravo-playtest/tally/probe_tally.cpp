/*
 * Turns each host step's output into the counters, lists and escaped lines of one ProbeTally.
 * find_probe_events has to fill the tally's events first: its handles and names stand at the same
 * places as the tags in `tallied`, so the place of a matching handle gives back the tag and the
 * names. tally_probe_tick records the step time, then the script errors, then passes each block
 * event to tally_block_event, and reads the log lines last. Without the handles no block event is
 * tallied, while times, errors and log lines still are.
 */
#include "dravo/dravo-playtest/tally/probe_tally.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "dravo/dravo-game/line_feed.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-world/world.h"

namespace dravo::playtest {
namespace {

namespace blocks = morva::blocks;
using blocks::field_of;
using morva::blocks::ScriptId;
using morva::schema::Value;

// Stops at the largest 32-bit value instead of wrapping to 0, so a very busy run never shows a
// small count.
void bump(std::uint32_t& counter) {
    if (counter != std::numeric_limits<std::uint32_t>::max()) ++counter;
}

bool is_actor(const ProbeTally& tally, ScriptId player) {
    return std::ranges::find(tally.actors, player) != tally.actors.end();
}

// An absent player is ignored and a known one isn't added again, so the list holds each player
// once, in the order they first acted.
void add_actor(ProbeTally& tally, std::optional<ScriptId> player) {
    if (player && !is_actor(tally, *player)) tally.actors.push_back(*player);
}

using morva::blocks::KnownEvent;

// Every event the tally reads, by the tag its declaration carries; the action line that shows
// one names it as the declarations do ("{block} {event}").
// clang-format off
constexpr KnownEvent tallied[] = {
    KnownEvent::shop_bought, KnownEvent::zone_entered, KnownEvent::player_tagged,
    KnownEvent::health_died, KnownEvent::health_respawned, KnownEvent::checkpoint_reached,
    KnownEvent::player_disguised, KnownEvent::item_used, KnownEvent::waypoint_set,
    KnownEvent::waypoint_arrived, KnownEvent::tutorial_step_started, KnownEvent::tutorial_step_done,
    KnownEvent::tutorial_finished, KnownEvent::tutorial_skipped, KnownEvent::emote_sat,
    KnownEvent::emote_played, KnownEvent::emote_refused, KnownEvent::trade_started,
    KnownEvent::trade_completed, KnownEvent::trade_gifted, KnownEvent::trade_cancelled,
    KnownEvent::trade_refused, KnownEvent::npc_stuck, KnownEvent::weapon_fired,
    KnownEvent::weapon_hit, KnownEvent::ability_cast, KnownEvent::ability_applied,
    KnownEvent::ability_refused, KnownEvent::piece_placed, KnownEvent::piece_removed,
    KnownEvent::piece_refused, KnownEvent::lobby_voted, KnownEvent::lobby_readied,
    KnownEvent::lobby_map_chosen, KnownEvent::lobby_teams_balanced, KnownEvent::puzzle_pressed,
    KnownEvent::puzzle_refused, KnownEvent::puzzle_changed, KnownEvent::puzzle_solved,
    KnownEvent::vehicle_entered, KnownEvent::vehicle_exited, KnownEvent::vehicle_crashed,
    KnownEvent::vehicle_flipped, KnownEvent::object_grabbed, KnownEvent::object_thrown,
    KnownEvent::object_broken, KnownEvent::object_exploded, KnownEvent::round_phase,
    KnownEvent::board_awarded, KnownEvent::board_submitted,
};
// clang-format on

// The event found for a tally place, with its names.
struct Found {
    // Taken from `tallied` at the place of the matching handle.
    KnownEvent tag;
    // Refers into the tally's own events, so a Found is good only while that list stays unchanged;
    // tally_block_event makes one per event and drops it on return.
    const ProbeEvents::Names& names;
};

void line(ProbeTally& tally, const Found& f) {
    tally.actions.push_back(
        base::escape_controls(fmt::format("{} {}", f.names.block, f.names.event)));
}

// A block "Shop" with an event "bought" and the detail "sword" gives "Shop bought sword". Escaping
// comes after formatting, so it covers the names as well as the detail.
void line_with(ProbeTally& tally, const Found& f, std::string_view detail) {
    tally.actions.push_back(
        base::escape_controls(fmt::format("{} {} {}", f.names.block, f.names.event, detail)));
}

// The action line with one text field of the event's record; none when the field is empty
// (or the payload holds no text there).
template <typename R>
void line_with_field(ProbeTally& tally, const Found& f, const morva::blocks::BlockEvent& e,
                     std::string R::*member) {
    const std::string_view text = field_of(e.payload, member);
    if (!text.empty()) line_with(tally, f, text);
}

// Translates the four tutorial tags for the tutorial tally. The empty result for every other tag
// is how tally_block_event knows to skip that tally.
std::optional<morva::playtest::TutorialEvent> tutorial_event(KnownEvent tag) {
    using morva::playtest::TutorialEvent;
    switch (tag) {
        case KnownEvent::tutorial_step_started:
            return TutorialEvent::step_started;
        case KnownEvent::tutorial_step_done:
            return TutorialEvent::step_done;
        case KnownEvent::tutorial_finished:
            return TutorialEvent::finished;
        case KnownEvent::tutorial_skipped:
            return TutorialEvent::skipped;
        default:
            return std::nullopt;
    }
}

// Goes through the whole payload rather than one field of a record, and joins every text that
// isn't empty: "cave" and "lake" give "cave/lake". The line is added even if no map name is found.
void map_chosen_line(ProbeTally& tally, const Found& f, const morva::blocks::BlockEvent& e) {
    std::vector<std::string> maps;
    for (const Value& v : e.payload) {
        if (const std::string* s = v.as_str(); s && !s->empty()) maps.push_back(*s);
    }
    line_with(tally, f, fmt::format("{}", fmt::join(maps, "/")));
}

// Counts how often each team name occurs and lists the teams in name order: red, blue, red gives
// "blue 1 red 2". Empty names and values that aren't text are skipped, and with none left there is
// no line.
void teams_line(ProbeTally& tally, const Found& f, const morva::blocks::BlockEvent& e) {
    std::map<std::string, std::uint64_t> teams;
    for (const Value& team : field_of(e.payload, &morva::blocks::LobbyTeamsBalanced::teams)) {
        if (const std::string* s = team.as_str(); s && !s->empty()) ++teams[*s];
    }
    if (teams.empty()) return;
    std::vector<std::string> parts;
    for (const auto& [name, count] : teams) parts.push_back(fmt::format("{} {}", name, count));
    line_with(tally, f, fmt::format("{}", fmt::join(parts, " ")));
}

// The hit is logged even when it names no player, but the checks after that need one. Since the
// actor list is built from earlier events, a shot has to be folded before its hit, or the hit
// counts as one without firing. A cast also makes a player an actor.
void weapon_hit(ProbeTally& tally, const Found& f, const morva::blocks::BlockEvent& e) {
    using morva::blocks::WeaponHit;
    line(tally, f);
    const std::optional<ScriptId> player = field_of(e.payload, &WeaponHit::player);
    if (!player) return;
    if (!is_actor(tally, *player)) ++tally.hits_without_firing;
    // A headshot adds a second action line after the hit's own.
    if (field_of(e.payload, &WeaponHit::headshot))
        tally.actions.push_back(base::escape_controls(fmt::format("{} Headshot", f.names.block)));
}

// Searches the whole list and drops a repeat, so items stay in the order they first came.
template <typename T>
void add_distinct(std::vector<T>& list, T item) {
    if (std::ranges::find(list, item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

// Adds one handle and one names entry for every tag, found or not. Leaving out a missing event
// would shift the later places, and events would then be tallied under the wrong tag.
ProbeEvents find_probe_events(std::span<const morva::blocks::BlockConfig> blocks) {
    ProbeEvents found;
    for (const KnownEvent tag : tallied) {
        const morva::world::EventHandle h = morva::world::find_tagged_event(blocks, tag);
        found.handles.push_back(h);
        ProbeEvents::Names names;
        // Each index is checked against the list it reads, so a handle that points outside them
        // leaves the names empty.
        if (h.block < blocks.size()) {
            const morva::blocks::BlockDescriptor& d = blocks[h.block].descriptor;
            names.block = d.name;
            if (h.event < d.events.size()) names.event = d.events[h.event].name;
        }
        found.names.push_back(std::move(names));
    }
    return found;
}

void tally_block_event(ProbeTally& tally, const morva::blocks::BlockEvent& e) {
    const auto& handles = tally.events.handles;
    // The first matching handle wins, so an event is folded at most once even if two tags lead to
    // it. A match on the third handle has place 2, which is player_tagged.
    const auto at_place =
        std::ranges::find_if(handles, [&](morva::world::EventHandle h) { return h.matches(e); });
    const auto place = static_cast<std::size_t>(at_place - handles.begin());
    // The place must exist in `tallied` and in the names too, because all three are read by the
    // same index. Events the tally doesn't follow end here.
    if (at_place == handles.end() || place >= std::size(tallied) ||
        place >= tally.events.names.size())
        return;
    const Found f{tallied[place], tally.events.names[place]};
    // The number of step times so far serves as the event's time. tally_probe_tick adds the step's
    // time before it folds the events, so those of the first tick get 1.
    if (const auto step = tutorial_event(f.tag))
        morva::playtest::tally_tutorial_event(tally.sight_tally, *step, e.payload,
                                              tally.step_times_us.size());
    switch (f.tag) {
        case KnownEvent::shop_bought:
        case KnownEvent::zone_entered:
        case KnownEvent::player_tagged:
        case KnownEvent::health_died:
        case KnownEvent::health_respawned:
        case KnownEvent::checkpoint_reached:
        case KnownEvent::player_disguised:
        case KnownEvent::item_used:
        case KnownEvent::waypoint_set:
        case KnownEvent::waypoint_arrived:
        case KnownEvent::tutorial_finished:
        case KnownEvent::tutorial_skipped:
        case KnownEvent::emote_sat:
        case KnownEvent::trade_started:
        case KnownEvent::trade_completed:
        case KnownEvent::trade_gifted:
            line(tally, f);
            break;
        case KnownEvent::npc_stuck:
            // Counted without an action line.
            ++tally.npc_stuck;
            break;
        case KnownEvent::weapon_fired:
            line(tally, f);
            add_actor(tally, field_of(e.payload, &blocks::WeaponUse::player));
            break;
        case KnownEvent::weapon_hit:
            weapon_hit(tally, f, e);
            break;
        case KnownEvent::ability_cast:
            // The player becomes an actor even when the ability's id is empty and no line follows;
            // otherwise a later hit would count as one without firing.
            add_actor(tally, field_of(e.payload, &blocks::AbilityCast::player));
            line_with_field(tally, f, e, &blocks::AbilityCast::id);
            break;
        case KnownEvent::ability_applied:
            line_with_field(tally, f, e, &blocks::StatusApplied::status);
            break;
        case KnownEvent::emote_played:
            line_with_field(tally, f, e, &blocks::EmotePlayed::id);
            break;
        case KnownEvent::puzzle_pressed:
        case KnownEvent::puzzle_refused:
            line_with_field(tally, f, e, &blocks::PuzzlePress::id);
            break;
        case KnownEvent::trade_refused:
            line_with_field(tally, f, e, &blocks::TradeRefused::reason);
            break;
        case KnownEvent::ability_refused:
            line_with_field(tally, f, e, &blocks::AbilityRefused::reason);
            break;
        case KnownEvent::piece_placed:
        case KnownEvent::piece_removed:
            line_with_field(tally, f, e, &blocks::PieceChanged::placeable);
            break;
        case KnownEvent::piece_refused:
            line_with_field(tally, f, e, &blocks::PieceRefused::reason);
            break;
        case KnownEvent::emote_refused:
            line_with_field(tally, f, e, &blocks::EmoteRefused::reason);
            break;
        case KnownEvent::trade_cancelled:
            line_with_field(tally, f, e, &blocks::TradeCancelled::reason);
            break;
        case KnownEvent::lobby_voted:
            // A choice below 1 adds no line.
            if (field_of(e.payload, &blocks::LobbyVoted::choice) >= 1) line(tally, f);
            break;
        case KnownEvent::lobby_readied:
            // Only getting ready is logged; an event with the flag off leaves no trace.
            if (field_of(e.payload, &blocks::LobbyReadied::ready)) line(tally, f);
            break;
        case KnownEvent::lobby_map_chosen:
            map_chosen_line(tally, f, e);
            break;
        case KnownEvent::lobby_teams_balanced:
            teams_line(tally, f, e);
            break;
        case KnownEvent::puzzle_changed:
            // A change whose value reads as false is left out, so a puzzle part turned on and then
            // off gives one line.
            if (field_of(e.payload, &blocks::PuzzleChanged::value))
                line_with_field(tally, f, e, &blocks::PuzzleChanged::id);
            break;
        case KnownEvent::puzzle_solved:
            line_with_field(tally, f, e, &blocks::PuzzleSolved::id);
            break;
        case KnownEvent::vehicle_entered:
            // From here to object_exploded events are only counted, through bump, and add nothing
            // to the action log.
            bump(tally.vehicle_enters);
            break;
        case KnownEvent::vehicle_exited:
            bump(tally.vehicle_exits);
            break;
        case KnownEvent::vehicle_crashed:
            bump(tally.vehicle_crashes);
            break;
        case KnownEvent::vehicle_flipped:
            bump(tally.vehicle_flips);
            break;
        case KnownEvent::object_grabbed:
            bump(tally.grabs);
            break;
        case KnownEvent::object_thrown:
            bump(tally.throws);
            break;
        case KnownEvent::object_broken:
            bump(tally.breaks);
            break;
        case KnownEvent::object_exploded:
            bump(tally.explosions);
            break;
        case KnownEvent::round_phase:
            // Phase names have a list of their own, with repeats kept in order, so several rounds
            // show as a sequence. A phase without a name is skipped.
            if (const std::string_view name = field_of(e.payload, &blocks::RoundPhaseBegan::name);
                !name.empty())
                tally.phases.push_back(base::escape_controls(name));
            break;
        case KnownEvent::board_awarded:
            line_with_field(tally, f, e, &blocks::BadgeAwarded::achievement);
            break;
        case KnownEvent::board_submitted:
            line_with_field(tally, f, e, &blocks::BoardValue::board);
            break;
        // tutorial_step_started and tutorial_step_done end up here: the tutorial tally has already
        // taken them above, and they get no action line.
        default:
            break;
    }
}

void tally_probe_tick(ProbeTally& tally, std::chrono::nanoseconds step_time,
                      const game::TickOutput& output) {
    // 1. The step time in whole microseconds.
    const auto ns = step_time.count() < 0 ? 0 : static_cast<std::uint64_t>(step_time.count());
    // Division drops the rest, so 1999 ns is stored as 1. Every step adds an entry, even a 0,
    // which keeps the list's length equal to the number of steps folded.
    tally.step_times_us.push_back(ns / 1000);
    // 2. Script errors.
    for (const auto& failure : output.script_errors) {
        // Counted before any filtering, so the total includes repeats and errors whose text isn't
        // kept.
        ++tally.script_error_count;
        // Timeouts and pauses are kept whole for the timed run's cost check.
        if (failure.kind == script::ScriptErrorKind::Timeout &&
            std::ranges::find(tally.timed_out, failure.script,
                              &std::pair<std::string, std::string>::first) ==
                tally.timed_out.end()) {
            // The search is by script path alone, so a later timeout of the same script doesn't
            // replace the first line, even with another message.
            tally.timed_out.emplace_back(
                failure.script, base::escape_controls(fmt::format("{}: Timeout: {}", failure.script,
                                                                  failure.message)));
        }
        if (failure.kind == script::ScriptErrorKind::Paused) tally.paused.push_back(failure.script);
        // The cap is tested only after timeouts and pauses are recorded, so those are never lost
        // to it. With 25 distinct errors the count is 25 and 20 lines are kept.
        if (tally.script_errors.size() >= kept_script_errors) continue;
        add_distinct(tally.script_errors, base::escape_controls(fmt::format(
                                              "{}: {}: {}", failure.script,
                                              script::kind_name(failure.kind), failure.message)));
    }
    // 3. Block events.
    for (const auto& event : output.events) tally_block_event(tally, event);
    // 4-5. Dropped replies and action lines from the log.
    constexpr std::string_view dropped = "ui reply dropped: entity ";
    for (const std::string& log : output.lines) {
        if (log.starts_with(dropped)) {
            // The search starts behind the prefix, which has a ": " of its own. From "ui reply
            // dropped: entity 7: menu closed" it keeps "menu closed"; a line with no further ": "
            // adds nothing.
            const std::size_t colon = log.find(": ", dropped.size());
            if (colon != std::string::npos)
                add_distinct(tally.dropped_replies, base::escape_controls(log.substr(colon + 2)));
        }
    }
    // A separate pass over the same lines, so one line can count here and above. The marker may
    // stand anywhere in it, and the whole line is kept, after the action lines of this step's
    // events.
    for (const std::string& log : output.lines) {
        if (log.find("action:") != std::string::npos)
            tally.actions.push_back(base::escape_controls(log));
    }
}

}  // namespace dravo::playtest
