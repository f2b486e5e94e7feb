// The verdict and the assembled report of a finished run.

#include "dravo/dravo-playtest/report/verdict.h"

#include <gtest/gtest.h>

namespace dravo::playtest {
namespace {

// Flattens each finding to one string, with "E " for an error and "W " for any other level, so
// that a single comparison checks level, wording and order together.
std::vector<std::string> texts(const ProbeReport& r) {
    std::vector<std::string> out;
    for (const auto& f : r.findings)
        out.push_back((f.level == FindingLevel::error ? "E " : "W ") + f.text);
    return out;
}

TEST(Verdict, WarningsPassErrorsFail) {
    ProbeTally quiet;
    quiet.dropped_replies = {"too many picks"};
    // 300 is the highest count that draws no warning; the second tally uses 301 to cross the
    // limit.
    quiet.max_awake_bodies = 300;
    const ProbeReport ok = assemble_probe_report(std::move(quiet), {});
    EXPECT_TRUE(ok.passed);
    EXPECT_EQ(texts(ok),
              (std::vector<std::string>{"W the game dropped a menu reply: too many picks"}));

    ProbeTally bad;
    // The total and the list of texts are separate inputs: three errors with one text become "3
    // script errors (1 distinct)".
    bad.script_error_count = 3;
    bad.script_errors = {"server/main: Runtime: Ui.open: bad kind"};
    bad.max_awake_bodies = 301;
    const ProbeReport failed = assemble_probe_report(std::move(bad), {true, 2, 40, 20, true, {}});
    EXPECT_FALSE(failed.passed);
    EXPECT_EQ(texts(failed),
              (std::vector<std::string>{
                  "E stopped at the wall cap of 2 s after 40 ticks",
                  "E 3 script errors (1 distinct)", "E server/main: Runtime: Ui.open: bad kind",
                  "W 301 dynamic bodies awake at once (over 300): fewer loose parts or less debris",
                  "E the rounds block never started a phase"}));
    // The one error text mentions Ui.open, and the report is expected to list it under both kinds.
    EXPECT_EQ(failed.ui_errors, failed.script_errors);
    EXPECT_EQ(failed.ticks, 40u);
}

TEST(Verdict, StepPercentiles) {
    EXPECT_EQ(step_percentiles({}), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    EXPECT_EQ(step_percentiles({7}), (std::pair<std::uint64_t, std::uint64_t>{7, 7}));
    // The input need not be sorted, and with two samples the median is the upper one, so both
    // results are 9.
    EXPECT_EQ(step_percentiles({9, 3}), (std::pair<std::uint64_t, std::uint64_t>{9, 9}));
    std::vector<std::uint64_t> hundred;
    for (std::uint64_t i = 100; i >= 1; --i) hundred.push_back(i);
    // Sorted, the values run from 1 to 100: 51 sits at index 50, the upper middle, and 99 at index
    // 98.
    EXPECT_EQ(step_percentiles(hundred), (std::pair<std::uint64_t, std::uint64_t>{51, 99}));
}

TEST(Verdict, DriveSpeedAndCourseLines) {
    ProbeTally t;
    // A sum of 30.0 over 4 samples gives the mean of 7.5 expected below.
    t.drive_speed_sum = 30.0;
    t.drive_speed_samples = 4;
    constexpr morva::world::EventHandle reached{3, 1};
    morva::playtest::tally_course_tick(
        t.course_tally, {{5, std::nullopt}}, 1, reached,
        {reached.queued({morva::schema::Value::entity(5), morva::schema::Value::integer(1)})});
    const ProbeReport r =
        assemble_probe_report(std::move(t), {false, 0, 101, 20, false, {"2 eggs"}});
    EXPECT_FLOAT_EQ(r.mean_drive_speed, 7.5f);
    // An assertion that stops the test, so that course[0] is not read from an empty list.
    ASSERT_EQ(r.course.size(), 3u);
    EXPECT_EQ(r.course[0], "furthest checkpoint 1 (median 1): 1");
    EXPECT_EQ(r.pets, (std::vector<std::string>{"2 eggs"}));
    EXPECT_TRUE(r.passed);
}

}  // namespace
}  // namespace dravo::playtest
