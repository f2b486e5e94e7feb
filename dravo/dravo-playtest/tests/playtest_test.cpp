// The playtest entry: the timed second run turns script cost into findings of the first report.

#include "dravo/dravo-playtest/run/playtest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dravo::playtest {
namespace {

// Builds the path from the source directory macro, so the fixtures are found whatever directory
// the test is started from.
std::string fixture(const char* name) {
    return (std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-playtest/tests/fixtures" / name)
        .string();
}

TEST(Playtest, ScriptCostFindings) {
    ProbeReport r;
    // The report gets one summary finding that names both scripts, then one finding per script in
    // the order given: 1 + 2 = 3.
    report_script_cost(r, 0, {{"a", "a: Timeout: slow"}, {"b", "b: Timeout: slower"}}, 120);
    ASSERT_EQ(r.findings.size(), 3u);
    EXPECT_EQ(r.findings[0].level, FindingLevel::error);
    // Searching with rfind from position 0 matches only at the start, so this pins the prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(r.findings[0].text.rfind(
                  "scripts too slow for a live server: a, b went past the 5 ms of CPU "
                  "time a script gets each tick, again and again, in a second 120 s run",
                  0),
              0u);
    EXPECT_EQ(r.findings[1].text, "real time: a: Timeout: slow");
    EXPECT_EQ(r.findings[2].text, "real time: b: Timeout: slower");
    EXPECT_EQ(r.script_errors, (std::vector<std::string>{"real time: a: Timeout: slow",
                                                         "real time: b: Timeout: slower"}));
    ProbeReport w;
    // With 1 as the second argument the summary is a warning, and script_errors stays empty
    // although the script still gets a finding of its own.
    report_script_cost(w, 1, {{"c", "c: Timeout: once"}}, 30);
    ASSERT_EQ(w.findings.size(), 2u);
    EXPECT_EQ(w.findings[0].level, FindingLevel::warning);
    EXPECT_EQ(
        w.findings[0].text.rfind("scripts near a live server's limit: c went past the 5 ms", 0),
        0u);
    EXPECT_TRUE(w.script_errors.empty());
}

TEST(Playtest, AFailedFirstRunIsReturnedAsItIs) {
    ProbeOptions o;
    o.players = 1;
    o.seconds = 1;
    const ProbeReport r = run_playtest(fixture("broken"), o);
    EXPECT_FALSE(r.passed);
    // A single finding shows that nothing from a timed second run was added to the failed report.
    EXPECT_EQ(r.findings.size(), 1u);
}

TEST(Playtest, ASortEveryTickIsCheapByWorkButTooSlowInRealTime) {
    ProbeOptions o;
    o.players = 1;
    o.seconds = 3;
    // This run measures real time, so its outcome depends on the speed of the machine as well as
    // on the script.
    const ProbeReport r = run_playtest(fixture("slow"), o);
    const std::string text = format_probe_report(r);
    EXPECT_FALSE(r.passed) << text;
    // The leading newline anchors the match to the start of a report line.
    EXPECT_NE(text.find("\nerror: scripts too slow for a live server: main went past the 5 ms"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nerror: real time: main: Timeout: "), std::string::npos) << text;
}

}  // namespace
}  // namespace dravo::playtest
