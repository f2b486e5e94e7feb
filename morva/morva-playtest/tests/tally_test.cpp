// The course and tutorial tallies, each to its exact lines.

#include <gtest/gtest.h>

#include "morva/morva-playtest/tally/course.h"
#include "morva/morva-playtest/tally/report_text.h"
#include "morva/morva-playtest/tally/tutorial.h"

namespace morva::playtest {
namespace {

using schema::Value;
using Lines = std::vector<std::string>;

// The world's checkpoint event, and another block's event of the same payload.
constexpr world::EventHandle reached{4, 2}, other_event{5, 2};

blocks::BlockEvent checkpoint(std::uint32_t bot, std::int64_t c,
                              world::EventHandle event = reached) {
    return event.queued({Value::entity(bot), Value::integer(c)});
}

// Bots with script ids 10, 11, ... at the given x positions.
std::vector<CourseBot> at(std::vector<float> xs) {
    std::vector<CourseBot> bots;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        bots.push_back({static_cast<std::uint32_t>(10 + i), Vec3{xs[i], 0, 0}});
    }
    return bots;
}

TEST(ReportText, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(fixed_text(2.5, 0), "3");
    EXPECT_EQ(fixed_text(-2.5, 0), "-3");
    EXPECT_EQ(fixed_text(0.25, 1), "0.3");
    EXPECT_EQ(fixed_text(3.0, 1), "3.0");
    EXPECT_EQ(fixed_text(-0.2, 0), "0");
    const std::string none[] = {"a", "b"};
    EXPECT_EQ(join_or_none(none), "a, b");
    EXPECT_EQ(join_or_none({}), "none");
}

TEST(CourseTally, NoCheckpointGivesNothingEvenWithFalls) {
    CourseTally tally;
    tally_course_tick(tally, at({0}), 1, reached, {});
    tally_course_tick(tally, at({50}), 2, reached, {});
    const CourseReport report = course_report(std::move(tally), 100, 20);
    EXPECT_TRUE(report.summary.empty());
    EXPECT_TRUE(report.findings.empty());
}

TEST(CourseTally, FurthestMedianFallsAndStays) {
    CourseTally tally;
    // Four bots; furthest 5, 3, 3, 1 (bot 1 goes to 3 then back to 2 and on to 5).
    tally_course_tick(tally, at({0, 0, 0, 0}), 1, reached, {checkpoint(10, 3), checkpoint(11, 3)});
    tally_course_tick(tally, at({0, 0, 0, 0}), 21, reached, {checkpoint(10, 2), checkpoint(12, 1)});
    tally_course_tick(tally, at({0, 0, 0, 0}), 41, reached, {checkpoint(13, 3), checkpoint(10, 2)});
    // Bot 2 falls three times at checkpoint 3; bot 4 once at 3.
    tally_course_tick(tally, at({0, 10, 0, 10}), 60, reached, {});
    tally_course_tick(tally, at({0, 0, 0, 10}), 61, reached, {});
    tally_course_tick(tally, at({0, 10, 0, 10}), 62, reached, {});
    tally_course_tick(tally, at({0, 10, 0, 10}), 81, reached, {checkpoint(10, 5)});
    const CourseReport report = course_report(std::move(tally), 200, 20);
    EXPECT_EQ(report.summary,
              (Lines{"furthest checkpoint 5 (median 3): 5, 3, 3, 1",
                     "falls by checkpoint: after 3: 4 (3 bots)",
                     "longest stays: 10 s on 3 (bot2), 9 s on 1 (bot3), 8 s on 3 (bot4), "
                     "6 s on 5 (bot1), 3 s on 2 (bot1), 2 s on 0 (bot4), 1 s on 0 (bot3), "
                     "1 s on 3 (bot1)"}))
        << report.summary[2];
    EXPECT_TRUE(report.findings.empty());
}

TEST(CourseTally, LongStaysBecomeFindings) {
    struct Case {
        std::uint32_t final_tick;
        bool fell;
        Lines findings;
    };
    const Case cases[] = {
        {1 + 300 * 20, true, {}},
        {1 + 301 * 20,
         false,
         {"bot1 stayed 301 s on checkpoint 1: a stage bots can't clear, or a soft-lock"}},
        {1 + 301 * 20,
         true,
         {"bot1 stayed 301 s on checkpoint 1 near (3, 0, 0): a stage bots can't clear, or a "
          "soft-lock"}},
    };
    for (const auto& c : cases) {
        CourseTally tally;
        tally_course_tick(tally, at({2.5f}), 1, reached, {checkpoint(10, 1)});
        if (c.fell) tally_course_tick(tally, at({40}), 2, reached, {});
        const CourseReport report = course_report(std::move(tally), c.final_tick, 20);
        EXPECT_EQ(report.findings, c.findings);
    }
}

TEST(CourseTally, SameCheckpointAgainKeepsItsTimeAndTwoBotsMedian) {
    CourseTally tally;
    tally_course_tick(
        tally, at({0, 0}), 1, reached,
        {checkpoint(10, 4), checkpoint(11, 2), checkpoint(99, 9), checkpoint(11, 7, other_event)});
    tally_course_tick(tally, at({0, 0}), 50, reached, {checkpoint(10, 4)});
    const CourseReport report = course_report(std::move(tally), 201, 20);
    EXPECT_EQ(report.summary,
              (Lines{"furthest checkpoint 4 (median 2): 4, 2", "falls by checkpoint: none",
                     "longest stays: 10 s on 4 (bot1), 10 s on 2 (bot2), 0 s on 0 (bot1), "
                     "0 s on 0 (bot2)"}));
}

Value player(std::uint32_t id) { return Value::entity(id); }
schema::ValueList payload(std::uint32_t who, const char* tutorial, std::int64_t step) {
    return {player(who), Value::string(tutorial), Value::integer(step)};
}

TEST(TutorialTally, StepsSkipsAndAverages) {
    TutorialTally tally;
    note_tutorial_card(tally, TutorialCard{"intro", {}, {}, 1, 4});
    note_tutorial_card(tally, TutorialCard{"intro", {}, {}, 1, 9});
    tally_tutorial_event(tally, TutorialEvent::step_started, payload(1, "intro", 1), 10);
    tally_tutorial_event(tally, TutorialEvent::step_done, payload(1, "intro", 1), 100);
    tally_tutorial_event(tally, TutorialEvent::step_started, payload(1, "intro", 2), 100);
    tally_tutorial_event(tally, TutorialEvent::step_started, payload(2, "intro", 1), 5);
    tally_tutorial_event(tally, TutorialEvent::skipped, payload(1, "intro", 2), 120);
    tally_tutorial_event(tally, TutorialEvent::skipped, payload(3, "intro", 1), 120);
    tally_tutorial_event(tally, TutorialEvent::step_done, payload(4, "other", 1), 7);
    tally_tutorial_event(tally, TutorialEvent::finished, payload(2, "intro", 1), 130);
    tally_tutorial_event(tally, TutorialEvent::finished, payload(2, "only_finish", 0), 130);
    tally_tutorial_event(tally, TutorialEvent::step_started, {player(1)}, 1);  // too short
    tally_tutorial_event(tally, TutorialEvent::step_started, {player(1), Value::integer(3)},
                         1);  // id not text
    EXPECT_EQ(tutorial_lines(tally, 30),
              (Lines{"tutorial intro: 2 started, 1 finished, 2 skipped",
                     "intro 1/4: 2 reached, 1 done in 3.0 s on average",
                     "intro 2/4: 1 reached, 0 done, 1 skipped here",
                     "tutorial other: 0 started, 0 finished, 0 skipped",
                     "other 1/1: 0 reached, 1 done in 0.0 s on average"}));
    EXPECT_EQ(
        tutorial_skip_findings(tally),
        (Lines{"1 of 1 players skipped tutorial intro at step 2: check its point and until"}));
}

TEST(TutorialTally, ControlCharactersInIdsAreEscaped) {
    TutorialTally tally;
    tally_tutorial_event(tally, TutorialEvent::step_started, payload(1, "a\nverdict: pass", 1), 1);
    tally_tutorial_event(tally, TutorialEvent::skipped, payload(1, "a\nverdict: pass", 1), 2);
    const Lines lines = tutorial_lines(tally, 20);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "tutorial a\\nverdict: pass: 1 started, 0 finished, 1 skipped");
    for (const auto& l : tutorial_skip_findings(tally)) EXPECT_EQ(l.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace morva::playtest
