// The runs block: gates in order, laps at the line, rolling starts, finishes and cancels, runs
// on two courses at once, the `Run` component and the argument errors.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/runs/live/course_runs.h"
#include "morva/morva-blocks/blocks/runs/runs_block.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// "loop" has three laps with its line at gate 4. "dash" gives no laps and so takes the default of
// one, with gate 1 as both first gate and line.
const std::string runs_text =
    "[blocks.runs]\nversion = \"1\"\n"
    "[[courses]]\nid = \"loop\"\nlaps = 3\ngates = 4\n"
    "[[courses]]\nid = \"dash\"\ngates = 1\n";

// A world with the rows above and one joined player, whose join events are dropped so that each
// test sees just what its own calls cause.
struct Course {
    Course() : w(runs_text) {
        ann = w.join();
        w.world.events.clear();
    }
    EconomyWorld w;
    ScriptId ann = 0;
    BlockCallResult call(std::string_view f, const char* course, ValueList more = {}) {
        // Puts the player and course ahead of the extra arguments, the order `run_call` reads them
        // in.
        more.insert(more.begin(), {Value::entity(ann), Value::string(course)});
        return w.call("runs", f, std::move(more));
    }
    bool cross(const char* course, std::int64_t gate) {
        return bool_result(call("cross", course, {Value::integer(gate)}));
    }
    // Sets the clock by ticks, 30 to the second: `at(2)` gives tick 60. Rounding keeps a fraction
    // from being cut to the tick below.
    void at(double s) { w.world.tick = static_cast<std::uint32_t>(std::lround(s * 30)); }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        // Taking the queue empties it, so each call returns only the events since the one before.
        for (const BlockEvent& e : std::exchange(w.world.events, {})) {
            if (!world::testing::of_block(w.world, e, "runs")) continue;
            std::string text = world::testing::event_name(w.world, e);
            // Skips the player and course at the head of each payload. A lap of 1 at 4.0 seconds
            // becomes "Lap 1 4"; seconds are cut to whole numbers.
            for (std::size_t i = 2; i < e.payload.size(); ++i) {
                if (const auto* n = e.payload[i].as_int()) text += " " + std::to_string(*n);
                if (const auto* f = e.payload[i].as_float()) text += " " + std::to_string(int(*f));
            }
            out.push_back(text);
        }
        return out;
    }
};

TEST(Runs, LapsAtTheLine) {
    Course c;
    EXPECT_FALSE(c.cross("loop", 1));  // no run: only the line starts one
    EXPECT_TRUE(c.cross("loop", 4));
    EXPECT_EQ(c.events(), std::vector<std::string>{"Started"});
    EXPECT_FALSE(c.cross("loop", 2));  // gate 1 is next
    std::vector<std::string> all;
    for (int lap = 0; lap < 3; ++lap) {
        for (int gate = 1; gate <= 4; ++gate) {
            // Gate 4 falls at 4, 14 and 24 seconds on a clock that started at 0, which gives the
            // times expected below.
            c.at(10.0 * lap + gate);
            EXPECT_TRUE(c.cross("loop", gate));
            if (gate == 2) {
                EXPECT_EQ(int_result(c.call("nextGate", "loop")), 3);
                EXPECT_TRUE(run_of_player(c.w.world, c.ann));
            }
        }
        for (auto& e : c.events()) all.push_back(e);
    }
    // Two `Lap` events for three laps: the third crossing of the line finishes instead.
    EXPECT_EQ(all, (std::vector<std::string>{"Lap 1 4", "Lap 2 14", "Finished 24"}));
    EXPECT_FALSE(bool_result(c.call("running", "loop")));
    EXPECT_FALSE(run_of_player(c.w.world, c.ann));
    // The finished course stays on show although no run is under way.
    EXPECT_EQ(run_course(c.w.world, c.ann), "loop");
}

TEST(Runs, OneGateCoursesAndPlainRuns) {
    Course c;
    EXPECT_TRUE(c.cross("dash", 1));  // starts
    c.at(2);
    EXPECT_TRUE(c.cross("dash", 1));  // laps 1: the first return finishes
    EXPECT_EQ(c.events(), (std::vector<std::string>{"Started", "Finished 2"}));
    // A plain run on a course without a row.
    (void)c.call("start", "free");
    c.at(5);
    // The run started at second 2 and the clock reads 5, so 3 seconds have passed. The first
    // `finish` returns the same time; after it there is no run left to measure.
    EXPECT_EQ(c.call("elapsed", "free").value(), Value::number(3));
    EXPECT_EQ(c.call("finish", "free").value(), Value::number(3));
    EXPECT_EQ(c.call("finish", "free").value(), std::nullopt);
    EXPECT_EQ(c.call("elapsed", "free").value(), std::nullopt);
}

// Two runs overlap, "free" from second 0 and "other" from second 1, to check that each keeps its
// own clock while `Run` shows just the one started last.
TEST(Runs, CoursesRunApart) {
    Course c;
    (void)c.call("start", "free");
    c.at(1);
    (void)c.call("start", "other");
    EXPECT_EQ(run_course(c.w.world, c.ann), "other");
    c.at(4);
    EXPECT_EQ(c.call("finish", "free").value(), Value::number(4));
    EXPECT_TRUE(run_of_player(c.w.world, c.ann));  // `Run` still shows the other course
    EXPECT_TRUE(bool_result(c.call("cancel", "other")));
    // The second cancel finds no state and returns false; the event list below shows a single
    // `Cancelled`.
    EXPECT_FALSE(bool_result(c.call("cancel", "other")));
    // Unlike a finish, a cancel clears the name on show.
    EXPECT_EQ(run_course(c.w.world, c.ann), "");
    EXPECT_EQ(c.events(),
              (std::vector<std::string>{"Started", "Started", "Finished 4", "Cancelled"}));
    // A restart resets the clock and the gates.
    EXPECT_TRUE(c.cross("loop", 4));
    // Moves the next gate on to 2, so the restart below has progress to reset.
    EXPECT_TRUE(c.cross("loop", 1));
    c.at(9);
    (void)c.call("start", "loop");
    EXPECT_EQ(int_result(c.call("nextGate", "loop")), 1);
    EXPECT_EQ(c.call("elapsed", "loop").value(), Value::number(0));
}

TEST(Runs, Errors) {
    Course c;
    // An entity that exists but is not a player, to reach the second of the two player errors.
    const ScriptId part = c.w.ground();
    struct Case {
        ValueList args;
        std::string error;
    };
    // The cases follow the order of the checks: player, course name, a course without gates, then
    // a gate just below and just above the range 1 to 4.
    const Case cases[] = {
        {{Value::entity(std::nullopt), Value::string("loop"), Value::integer(1)},
         "argument 0: expected a player entity"},
        {{Value::entity(part), Value::string("loop"), Value::integer(1)},
         "entity " + std::to_string(part) + " is not a player"},
        {{Value::entity(c.ann), Value::string(""), Value::integer(1)},
         "argument 1: expected a course name"},
        {{Value::entity(c.ann), Value::string("free"), Value::integer(1)},
         "runs.cross: course \"free\" has no gates (give it a [[courses]] row with `gates`)"},
        {{Value::entity(c.ann), Value::string("loop"), Value::integer(0)},
         "runs.cross: course \"loop\" has gates 1 to 4, not 0"},
        {{Value::entity(c.ann), Value::string("loop"), Value::integer(5)},
         "runs.cross: course \"loop\" has gates 1 to 4, not 5"},
    };
    for (const Case& k : cases) EXPECT_EQ(error_of(c.w.call("runs", "cross", k.args)), k.error);
    // A refused crossing must leave no event behind, not even a start.
    EXPECT_TRUE(c.events().empty());
}

TEST(Runs, CourseRowChecks) {
    // One good row, one without a name and one repeating the first. Each gives just the id, the
    // field the check reads.
    const std::vector<ValueList> rows{
        {Value::string("a")}, {Value::string("")}, {Value::string("a")}};
    // Positions in the paths count from 0, so the nameless second row is `courses[1]`.
    const auto issues = check_course_rows("tovlen.toml: courses", rows);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].path, "tovlen.toml: courses[1].id");
    EXPECT_EQ(issues[0].message, "a course needs an id");
    EXPECT_EQ(issues[1].path, "tovlen.toml: courses[2].id");
    EXPECT_EQ(issues[1].message, "course \"a\" is listed twice");
}

}  // namespace
}  // namespace morva::blocks
