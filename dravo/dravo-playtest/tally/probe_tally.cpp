#include "dravo/dravo-playtest/tally/probe_tally.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "dravo/dravo-game/line_feed.h"
#include "lib/base/text.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/world.h"

namespace dravo::playtest {
namespace {

using morva::schema::Value;

const Value* at(const morva::blocks::BlockEvent& e, std::size_t i) {
    return morva::schema::item_at(e.payload, i);
}

// The event's text at a position; null where it holds none, so that only texts are counted.
const std::string* event_text(const morva::blocks::BlockEvent& e, std::size_t i) {
    const Value* v = at(e, i);
    return v ? v->as_str() : nullptr;
}

bool true_at(const morva::blocks::BlockEvent& e, std::size_t i) {
    return morva::schema::bool_of(at(e, i));
}

void bump(std::uint32_t& counter) {
    if (counter != std::numeric_limits<std::uint32_t>::max()) ++counter;
}

bool is_actor(const ProbeTally& tally, const Value& v) {
    return std::ranges::any_of(tally.actors,
                               [&](const Value& a) { return morva::schema::values_equal(a, v); });
}

void add_actor(ProbeTally& tally, const Value& v) {
    if (!is_actor(tally, v)) tally.actors.push_back(v);
}

// Every event the tally reads, by its block's name and its own: the names it is found by once
// per world and the action line that shows it.
struct TalliedEvent {
    std::string_view block, event;
};

// clang-format off
constexpr TalliedEvent tallied[] = {
    {"shop", "Bought"}, {"zone", "Enter"}, {"tagger", "Tag"}, {"health", "Died"},
    {"health", "Respawned"}, {"respawn", "CheckpointReached"}, {"disguise", "Disguised"},
    {"inventory", "Used"}, {"navigation", "WaypointSet"}, {"navigation", "Arrived"},
    {"tutorial", "StepStarted"}, {"tutorial", "StepDone"}, {"tutorial", "Finished"},
    {"tutorial", "Skipped"}, {"emotes", "Sat"}, {"emotes", "Emoted"}, {"emotes", "Refused"},
    {"trading", "Started"}, {"trading", "Completed"}, {"trading", "Gifted"},
    {"trading", "Cancelled"}, {"trading", "Refused"}, {"npcs", "Stuck"}, {"weapons", "Fired"},
    {"weapons", "Hit"}, {"abilities", "Cast"}, {"abilities", "Applied"}, {"abilities", "Refused"},
    {"build", "Placed"}, {"build", "Removed"}, {"build", "Refused"}, {"lobby", "Voted"},
    {"lobby", "Readied"}, {"lobby", "MapChosen"}, {"lobby", "TeamsBalanced"},
    {"puzzles", "Pressed"}, {"puzzles", "Refused"}, {"puzzles", "Changed"}, {"puzzles", "Solved"},
    {"vehicles", "Entered"}, {"vehicles", "Exited"}, {"vehicles", "Crashed"},
    {"vehicles", "Flipped"}, {"physics_play", "Grabbed"}, {"physics_play", "Thrown"},
    {"physics_play", "Broken"}, {"physics_play", "Exploded"}, {"rounds", "Phase"},
    {"leaderboards", "Awarded"}, {"leaderboards", "Submitted"},
};
// clang-format on

void line(ProbeTally& tally, const TalliedEvent& e) {
    tally.actions.push_back(base::escape_controls(fmt::format("{} {}", e.block, e.event)));
}

void line_with(ProbeTally& tally, const TalliedEvent& e, std::string_view detail) {
    tally.actions.push_back(
        base::escape_controls(fmt::format("{} {} {}", e.block, e.event, detail)));
}

std::optional<morva::playtest::TutorialEvent> tutorial_event(std::string_view name) {
    using morva::playtest::TutorialEvent;
    if (name == "StepStarted") return TutorialEvent::step_started;
    if (name == "StepDone") return TutorialEvent::step_done;
    if (name == "Finished") return TutorialEvent::finished;
    if (name == "Skipped") return TutorialEvent::skipped;
    return std::nullopt;
}

template <typename T>
void add_distinct(std::vector<T>& list, T item) {
    if (std::ranges::find(list, item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

ProbeEvents find_probe_events(std::span<const morva::blocks::BlockConfig> blocks) {
    ProbeEvents found;
    for (const TalliedEvent& t : tallied)
        found.handles.push_back(morva::world::find_block_event(blocks, t.block, t.event));
    return found;
}

void tally_block_event(ProbeTally& tally, const morva::blocks::BlockEvent& e) {
    const auto& handles = tally.events.handles;
    const auto found =
        std::ranges::find_if(handles, [&](morva::world::EventHandle h) { return h.matches(e); });
    if (found == handles.end() || handles.size() > std::size(tallied)) return;
    const TalliedEvent& t = tallied[static_cast<std::size_t>(found - handles.begin())];
    const std::string_view b = t.block;
    const std::string_view n = t.event;
    const auto is = [&](std::string_view block, std::initializer_list<std::string_view> names) {
        return b == block && std::ranges::find(names, n) != names.end();
    };
    if (is("shop", {"Bought"}) || is("zone", {"Enter"}) || is("tagger", {"Tag"}) ||
        is("health", {"Died", "Respawned"}) || is("respawn", {"CheckpointReached"}) ||
        is("disguise", {"Disguised"}) || is("inventory", {"Used"}) ||
        is("navigation", {"WaypointSet", "Arrived"}) || is("tutorial", {"Finished", "Skipped"}) ||
        is("emotes", {"Sat"}) || is("trading", {"Started", "Completed", "Gifted"})) {
        line(tally, t);
    }
    if (b == "tutorial") {
        if (const auto step = tutorial_event(n))
            morva::playtest::tally_tutorial_event(tally.sight_tally, *step, e.payload,
                                                  tally.step_times_us.size());
    }
    if (is("npcs", {"Stuck"})) ++tally.npc_stuck;
    if (is("weapons", {"Fired"})) {
        line(tally, t);
        if (const Value* first = at(e, 0)) add_actor(tally, *first);
    }
    if (is("weapons", {"Hit"})) {
        line(tally, t);
        if (const Value* first = at(e, 0)) {
            if (!is_actor(tally, *first)) ++tally.hits_without_firing;
            if (true_at(e, 4)) tally.actions.push_back("weapons Headshot");
        }
    }
    if (is("abilities", {"Cast"}) && !e.payload.empty()) {
        add_actor(tally, e.payload[0]);
        if (const std::string* s = event_text(e, 1)) line_with(tally, t, *s);
    }
    if (is("abilities", {"Applied"})) {
        if (const std::string* s = event_text(e, 1)) line_with(tally, t, *s);
    }
    if (is("abilities", {"Refused"}) || is("build", {"Placed", "Removed", "Refused"}) ||
        is("emotes", {"Refused"}) || is("trading", {"Cancelled"})) {
        if (const std::string* s = event_text(e, 2)) line_with(tally, t, *s);
    }
    if (is("lobby", {"Voted"})) {
        const Value* v = at(e, 1);
        if (v && v->as_int() && *v->as_int() >= 1) line(tally, t);
    }
    if (is("lobby", {"Readied"}) && true_at(e, 1)) line(tally, t);
    if (is("lobby", {"MapChosen"})) {
        std::vector<std::string> maps;
        for (const Value& v : e.payload) {
            if (const std::string* s = v.as_str(); s && !s->empty()) maps.push_back(*s);
        }
        line_with(tally, t, fmt::format("{}", fmt::join(maps, "/")));
    }
    if (is("lobby", {"TeamsBalanced"})) {
        std::map<std::string, std::uint64_t> teams;
        if (const Value* v = at(e, 1); v && v->as_list()) {
            for (const Value& team : *v->as_list()) {
                if (const std::string* s = team.as_str(); s && !s->empty()) ++teams[*s];
            }
        }
        if (!teams.empty()) {
            std::vector<std::string> parts;
            for (const auto& [name, count] : teams)
                parts.push_back(fmt::format("{} {}", name, count));
            line_with(tally, t, fmt::format("{}", fmt::join(parts, " ")));
        }
    }
    if (is("emotes", {"Emoted"}) || is("puzzles", {"Pressed", "Refused"}) ||
        is("trading", {"Refused"})) {
        if (const std::string* s = event_text(e, 1)) line_with(tally, t, *s);
    }
    if (is("puzzles", {"Changed"}) && true_at(e, 1)) {
        if (const std::string* s = event_text(e, 0)) line_with(tally, t, *s);
    }
    if (is("puzzles", {"Solved"})) {
        if (const std::string* s = event_text(e, 0)) line_with(tally, t, *s);
    }
    if (b == "vehicles") {
        if (n == "Entered") bump(tally.vehicle_enters);
        if (n == "Exited") bump(tally.vehicle_exits);
        if (n == "Crashed") bump(tally.vehicle_crashes);
        if (n == "Flipped") bump(tally.vehicle_flips);
    }
    if (b == "physics_play") {
        if (n == "Grabbed") bump(tally.grabs);
        if (n == "Thrown") bump(tally.throws);
        if (n == "Broken") bump(tally.breaks);
        if (n == "Exploded") bump(tally.explosions);
    }
    if (is("rounds", {"Phase"})) {
        if (const std::string* s = event_text(e, 0))
            tally.phases.push_back(base::escape_controls(*s));
    }
    if (is("leaderboards", {"Awarded", "Submitted"}) && e.payload.size() >= 2) {
        if (const std::string* s = event_text(e, 1)) line_with(tally, t, *s);
    }
}

void tally_probe_tick(ProbeTally& tally, std::chrono::nanoseconds step_time,
                      game::TickOutput output) {
    // 1. The step time in whole microseconds.
    const auto ns = step_time.count() < 0 ? 0 : static_cast<std::uint64_t>(step_time.count());
    tally.step_times_us.push_back(ns / 1000);
    // 2. Script errors.
    for (const auto& failure : output.script_errors) {
        ++tally.script_error_count;
        // Timeouts and pauses are kept whole for the timed run's cost check.
        if (failure.kind == script::ScriptErrorKind::Timeout &&
            std::ranges::find(tally.timed_out, failure.script,
                              &std::pair<std::string, std::string>::first) ==
                tally.timed_out.end()) {
            tally.timed_out.emplace_back(
                failure.script, base::escape_controls(fmt::format("{}: Timeout: {}", failure.script,
                                                                  failure.message)));
        }
        if (failure.kind == script::ScriptErrorKind::Paused) tally.paused.push_back(failure.script);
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
            const std::size_t colon = log.find(": ", dropped.size());
            if (colon != std::string::npos)
                add_distinct(tally.dropped_replies, base::escape_controls(log.substr(colon + 2)));
        }
    }
    for (const std::string& log : output.lines) {
        if (log.find("action:") != std::string::npos)
            tally.actions.push_back(base::escape_controls(log));
    }
}

}  // namespace dravo::playtest
