// The per-tick probe tally: step times, script errors, the action lines of block events, the
// counters, dropped replies and log actions.

#include "dravo/dravo-playtest/tally/probe_tally.h"

#include <gtest/gtest.h>

#include <set>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-world/world.h"

namespace dravo::playtest {
namespace {

using morva::schema::Value;
using Lines = std::vector<std::string>;

// The catalog's declarations at their defaults: the tally's events at their places among them.
const std::vector<morva::blocks::BlockConfig>& catalog() {
    // Built once, on the first call, and shared by all tests here. Event handles are looked up in
    // this list, both for the tally and for the queued events, so the two sides agree on each
    // event's place.
    static const std::vector<morva::blocks::BlockConfig> configs = [] {
        std::vector<morva::blocks::BlockConfig> out;
        for (auto& d : morva::blocks::core_and_catalog())
            out.push_back(morva::blocks::default_block_config(std::move(d)));
        return out;
    }();
    return configs;
}

// The queued event of that block and name, with the payload.
morva::blocks::BlockEvent ev(std::string_view block, std::string_view event,
                             morva::schema::ValueList payload) {
    // Goes through the same handle lookup as the tally, so a test event carries the indexes of its
    // declaration and not its name.
    return morva::world::find_block_event(catalog(), block, event).queued(std::move(payload));
}

// A tally that reads the catalog's events.
ProbeTally catalog_tally() {
    ProbeTally t;
    // The handles must be set before the first tick with events is tallied. Tests that pass only
    // errors or log lines use a plain ProbeTally instead.
    t.events = find_probe_events(catalog());
    return t;
}

// A tick output that holds nothing but these events, so errors and log lines cannot affect the
// result.
game::TickOutput with_events(std::vector<morva::blocks::BlockEvent> events) {
    game::TickOutput out;
    out.events = std::move(events);
    return out;
}

Value S(const char* s) { return Value::string(s); }
// The ids need no real entity behind them: these tests have no world, and the tally gets only the
// payloads.
Value E(std::uint32_t id) { return Value::entity(id); }

TEST(ProbeTally, StepTimesAndScriptErrors) {
    ProbeTally t;
    game::TickOutput out;
    // The message holds a line break on purpose. It must come out as a visible \n, or the text
    // after it could pass for an error line of the report.
    out.script_errors = {{"server/main", "boom\nerror: forged", script::ScriptErrorKind::Runtime}};
    tally_probe_tick(t, std::chrono::seconds(2) + std::chrono::nanoseconds(500000), out);
    tally_probe_tick(t, std::chrono::nanoseconds(1999), out);
    // Times are cut down to whole microseconds: 2 s and 500000 ns give 2000500, and 1999 ns give
    // 1.
    EXPECT_EQ(t.step_times_us, (std::vector<std::uint64_t>{2000500, 1}));
    EXPECT_EQ(t.script_errors, (Lines{"server/main: Runtime: boom\\nerror: forged"}));
    // The same error came in both ticks: its text is kept once, but each occurrence is counted.
    EXPECT_EQ(t.script_error_count, 2u);
    for (int i = 0; i < 25; ++i) {
        game::TickOutput many;
        many.script_errors = {{"s" + std::to_string(i), "x", script::ScriptErrorKind::Timeout}};
        tally_probe_tick(t, {}, many);
    }
    // The 25 new texts would make 26 distinct ones, but the list stops at 20. The count goes on
    // past that limit: 2 + 25 = 27.
    EXPECT_EQ(t.script_errors.size(), 20u);
    EXPECT_EQ(t.script_error_count, 27u);
}

// The tally finds each of its events by the tag of its declaration: every one is found in the
// catalog, at the event of that name, and no two places find the same event.
TEST(ProbeTally, EveryTalliedEventIsFoundInTheCatalog) {
    const ProbeEvents found = find_probe_events(catalog());
    // Names and handles are parallel lists, and the loop below reads both with one index, so a
    // difference in length has to stop the test here.
    ASSERT_EQ(found.names.size(), found.handles.size());
    // An event added to or removed from the tally has to be changed here as well. The order of the
    // entries does not matter, since a set sorts them.
    const std::set<std::string> expected = {"shop Bought",
                                            "zone Enter",
                                            "tagger Tag",
                                            "health Died",
                                            "health Respawned",
                                            "respawn CheckpointReached",
                                            "disguise Disguised",
                                            "inventory Used",
                                            "navigation WaypointSet",
                                            "navigation Arrived",
                                            "tutorial StepStarted",
                                            "tutorial StepDone",
                                            "tutorial Finished",
                                            "tutorial Skipped",
                                            "emotes Sat",
                                            "emotes Emoted",
                                            "emotes Refused",
                                            "trading Started",
                                            "trading Completed",
                                            "trading Gifted",
                                            "trading Cancelled",
                                            "trading Refused",
                                            "npcs Stuck",
                                            "weapons Fired",
                                            "weapons Hit",
                                            "abilities Cast",
                                            "abilities Applied",
                                            "abilities Refused",
                                            "build Placed",
                                            "build Removed",
                                            "build Refused",
                                            "lobby Voted",
                                            "lobby Readied",
                                            "lobby MapChosen",
                                            "lobby TeamsBalanced",
                                            "puzzles Pressed",
                                            "puzzles Refused",
                                            "puzzles Changed",
                                            "puzzles Solved",
                                            "vehicles Entered",
                                            "vehicles Exited",
                                            "vehicles Crashed",
                                            "vehicles Flipped",
                                            "physics_play Grabbed",
                                            "physics_play Thrown",
                                            "physics_play Broken",
                                            "physics_play Exploded",
                                            "rounds Phase",
                                            "leaderboards Awarded",
                                            "leaderboards Submitted"};
    std::set<std::string> seen;
    for (std::size_t i = 0; i < found.handles.size(); ++i) {
        const ProbeEvents::Names& n = found.names[i];
        EXPECT_EQ(found.handles[i], morva::world::find_block_event(catalog(), n.block, n.event))
            << n.block << " " << n.event;
        // Inserting a pair that is already there returns false, which catches an event listed at
        // two places.
        EXPECT_TRUE(seen.insert(n.block + " " + n.event).second) << n.block << " " << n.event;
    }
    // Comparing whole sets catches an event that is missing as well as one that was not expected.
    EXPECT_EQ(seen, expected);
}

TEST(ProbeTally, ActionLinesOfBlockEvents) {
    struct Case {
        morva::blocks::BlockEvent event;
        Lines lines;
    };
    // A vote for 0 and a puzzle that changes to false give no line. TeamsBalanced counts the team
    // names, skips the empty one and sorts: red, blue, red becomes "blue 1 red 2", and an empty
    // list gives nothing. MapChosen joins its first and third values. A refused emote is listed by
    // its reason, not by the emote, and a finished tutorial without its name. An event called
    // Bought from a block other than shop gives no line.
    const Case cases[] = {
        {ev("shop", "Bought", {}), {"shop Bought"}},
        {ev("lobby", "Voted", {E(1), Value::integer(0)}), {}},
        {ev("lobby", "Voted", {E(1), Value::integer(2)}), {"lobby Voted"}},
        {ev("lobby", "Readied", {E(1), Value::boolean(true)}), {"lobby Readied"}},
        {ev("lobby", "TeamsBalanced", {E(1), Value::list({S("red"), S("blue"), S("red"), S("")})}),
         {"lobby TeamsBalanced blue 1 red 2"}},
        {ev("lobby", "TeamsBalanced", {E(1), Value::list({})}), {}},
        {ev("lobby", "MapChosen", {S("forest"), Value::integer(3), S("castle")}),
         {"lobby MapChosen forest/castle"}},
        {ev("emotes", "Emoted", {E(1), S("wave")}), {"emotes Emoted wave"}},
        {ev("emotes", "Refused", {E(1), S("wave"), S("seated")}), {"emotes Refused seated"}},
        {ev("puzzles", "Changed", {S("lever"), Value::boolean(true)}), {"puzzles Changed lever"}},
        {ev("puzzles", "Changed", {S("lever"), Value::boolean(false)}), {}},
        {ev("abilities", "Cast", {E(1), S("dash")}), {"abilities Cast dash"}},
        {ev("build", "Placed", {E(1), E(2), S("wall")}), {"build Placed wall"}},
        {ev("trading", "Cancelled", {E(1), E(2), S("timeout")}), {"trading Cancelled timeout"}},
        {ev("leaderboards", "Awarded", {E(1), S("wins")}), {"leaderboards Awarded wins"}},
        {ev("tutorial", "Finished", {E(1), S("intro")}), {"tutorial Finished"}},
        {ev("vehicles", "Entered", {E(1)}), {}},
        {ev("mystery", "Bought", {}), {}},
    };
    for (const auto& c : cases) {
        // A new tally for each case, because actions pile up from tick to tick.
        ProbeTally t = catalog_tally();
        tally_probe_tick(t, {}, with_events({c.event}));
        EXPECT_EQ(t.actions, c.lines) << c.event.block_index << " " << c.event.event_index;
    }
}

TEST(ProbeTally, HitsWithoutFiringHeadshotsCountersAndPhases) {
    ProbeTally t = catalog_tally();
    // One tick holds everything, so the shots and casts listed first already count for the hits
    // after them. Entity 1 fired, entity 2 cast an ability, and entity 4 did neither.
    tally_probe_tick(
        t, {},
        with_events(
            {ev("weapons", "Fired", {E(1)}), ev("abilities", "Cast", {E(2), S("zap")}),
             ev("weapons", "Hit", {E(1), E(3), Value::number(5), S("x"), Value::boolean(true)}),
             ev("weapons", "Hit", {E(2), E(3)}), ev("weapons", "Hit", {E(4), E(3)}),
             ev("weapons", "Hit", {}), ev("npcs", "Stuck", {}), ev("vehicles", "Crashed", {}),
             ev("physics_play", "Thrown", {}), ev("rounds", "Phase", {S("lobby")}),
             ev("rounds", "Phase", {S("playing")}),
             ev("tutorial", "StepStarted", {E(1), S("intro"), Value::integer(1)})}));
    // Only the hit by entity 4 counts. The hit with an empty payload names no shooter, so it is
    // left out here, though it still gets its action line.
    EXPECT_EQ(t.hits_without_firing, 1u);
    // The true in the fifth value of the first hit adds a Headshot line right after its Hit line.
    // The stuck, crash, throw, phase and tutorial step events give no action lines; they show up
    // in the fields checked below.
    EXPECT_EQ(t.actions, (Lines{"weapons Fired", "abilities Cast zap", "weapons Hit",
                                "weapons Headshot", "weapons Hit", "weapons Hit", "weapons Hit"}));
    EXPECT_EQ(t.npc_stuck, 1u);
    EXPECT_EQ(t.vehicle_crashes, 1u);
    EXPECT_EQ(t.throws, 1u);
    // Phases are kept in the order in which they came.
    EXPECT_EQ(t.phases, (Lines{"lobby", "playing"}));
    ASSERT_EQ(t.sight_tally.steps.size(), 1u);
    EXPECT_EQ(t.sight_tally.steps[0].reached, 1u);
}

TEST(ProbeTally, DroppedRepliesAndLogActions) {
    ProbeTally t;
    game::TickOutput out;
    // The reason is what follows the entity, and the entity itself is not kept. The repeated
    // reason is stored once, and the reply from entity 9 has no reason, so it adds nothing.
    out.lines = {"ui reply dropped: entity 12: too many picks",
                 "ui reply dropped: entity 12: too many picks", "ui reply dropped: entity 9",
                 "bot did action: wave", "nothing here"};
    tally_probe_tick(t, {}, out);
    EXPECT_EQ(t.dropped_replies, (Lines{"too many picks"}));
    // A log line that reports an action is taken over whole as an action line, and other lines are
    // ignored.
    EXPECT_EQ(t.actions, (Lines{"bot did action: wave"}));
}

}  // namespace
}  // namespace dravo::playtest
