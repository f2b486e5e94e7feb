// Probe runs on fixture folders: load and start failures, menus the bots answer, script errors
// over a run, the first bot's predicted moves, the run's own board store, awake bodies, the
// real-time cap, and equal reports from equal seeds.

#include "dravo/dravo-playtest/run/probe_run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace dravo::playtest {
namespace {

std::string fixture(const char* name) {
    return (std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-playtest/tests/fixtures" / name)
        .string();
}

ProbeOptions short_run(std::uint64_t players, std::uint32_t seconds) {
    ProbeOptions o;
    o.players = players;
    o.seconds = seconds;
    o.wall_cap = std::chrono::seconds(120);
    return o;
}

TEST(ProbeRun, FoldersThatDoNotLoadOrStart) {
    const ProbeReport missing = run_probe(fixture("nothing-here"), short_run(1, 1));
    EXPECT_FALSE(missing.passed);
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_EQ(missing.findings[0].text.rfind("the package doesn't load: ", 0), 0u)
        << missing.findings[0].text;
    const ProbeReport broken = run_probe(fixture("broken"), short_run(1, 1));
    EXPECT_FALSE(broken.passed);
    ASSERT_EQ(broken.findings.size(), 1u);
    EXPECT_EQ(broken.findings[0].text.rfind("the scripts don't start: main: Compile: main:2: ", 0),
              0u)
        << broken.findings[0].text;
}

TEST(ProbeRun, BotsAnswerMenusAndScriptErrorsFailTheRun) {
    const ProbeReport r = run_probe(fixture("play"), short_run(3, 8));
    EXPECT_EQ(r.ticks, 160u);
    EXPECT_EQ(r.menus_opened, (std::vector<std::string>(3, "choice \"Side\"")));
    EXPECT_EQ(r.menu_picks, 3u);
    EXPECT_FALSE(r.passed);
    // Three failures in a row, then the host pauses the script.
    EXPECT_EQ(r.script_errors,
              (std::vector<std::string>{"main: Runtime: main:17: the fifth second is over",
                                        "main: Paused: paused after 3 failures within 10 s"}));
    ASSERT_GE(r.findings.size(), 3u);
    EXPECT_EQ(r.findings[0].text, "4 script errors (2 distinct)");
    const std::string text = format_probe_report(r);
    EXPECT_EQ(
        text.rfind("playtest failed: 160 ticks; phases: none; 0 actions; 2 errors; step p50 ", 0),
        0u)
        << text;
    EXPECT_NE(text.find("\nmenus: 3 opened (choice \"Side\" x3); 3 picks; 0 kinds of invalid pick; "
                        "0 Ui errors"),
              std::string::npos)
        << text;
    // The first bot played through the client, which predicted its moves.
    ASSERT_TRUE(r.prediction);
    EXPECT_GT(r.prediction->moves, 100u);
    EXPECT_NE(text.find("\nprediction: "), std::string::npos) << text;
}

TEST(ProbeRun, EqualSeedsGiveEqualReportsApartFromStepTimes) {
    ProbeReport a = run_probe(fixture("play"), short_run(2, 3));
    ProbeReport b = run_probe(fixture("play"), short_run(2, 3));
    a.step_p50_us = b.step_p50_us = 0;
    a.step_p99_us = b.step_p99_us = 0;
    EXPECT_EQ(format_probe_report(a), format_probe_report(b));
    EXPECT_TRUE(a.passed) << format_probe_report(a);
}

TEST(ProbeRun, BoardsAnswerFromTheRunsOwnStoreAndAwakeBodiesAreCounted) {
    // The store's answers reach the game: a new best fires, and its handler's error shows.
    const ProbeReport boards = run_probe(fixture("boards"), short_run(1, 2));
    ASSERT_FALSE(boards.script_errors.empty()) << format_probe_report(boards);
    EXPECT_NE(boards.script_errors[0].find("new best on coins"), std::string::npos)
        << boards.script_errors[0];
    // Three crates fall while the run watches.
    const ProbeReport physics = run_probe(fixture("physics"), short_run(1, 1));
    EXPECT_GE(physics.max_awake_bodies, 3u) << format_probe_report(physics);
    EXPECT_EQ(run_probe(fixture("calm"), short_run(1, 1)).max_awake_bodies, 0u);
}

TEST(ProbeRun, TheWallCapStopsTheRun) {
    // A clock that moves a second each time it is read.
    auto now = std::chrono::steady_clock::time_point{};
    const ProbeClock clock = [&now] { return now += std::chrono::seconds(1); };
    ProbeOptions o = short_run(1, 10);
    o.wall_cap = std::chrono::milliseconds(4500);
    const ProbeReport r = run_probe(fixture("play"), o, clock);
    EXPECT_FALSE(r.passed);
    EXPECT_LT(r.ticks, 200u);
    EXPECT_EQ(r.findings[0].text,
              fmt::format("stopped at the wall cap of 4 s after {} ticks", r.ticks));
}

}  // namespace
}  // namespace dravo::playtest
