// The probe report's text: the headline, each gameplay line, findings and top actions.

#include "dravo/dravo-playtest/report/probe_report.h"

#include <gtest/gtest.h>

namespace dravo::playtest {
namespace {

// A default report counts as passed and is the headline alone, without a trailing newline. A
// failed one adds its message as an error line, while the headline still says 0 errors, because
// findings are not counted there.
TEST(ProbeReport, EmptyAndFailedReports) {
    EXPECT_EQ(
        format_probe_report(ProbeReport{}),
        "playtest passed: 0 ticks; phases: none; 0 actions; 0 errors; step p50 0 us, p99 0 us");
    EXPECT_EQ(
        format_probe_report(failed_probe_report("the package doesn't load: no tovlen.toml")),
        "playtest failed: 0 ticks; phases: none; 0 actions; 0 errors; step p50 0 us, p99 0 us\n"
        "error: the package doesn't load: no tovlen.toml");
}

// The gameplay line of the report made from these actions (the second line of the text).
std::string line_of(std::vector<std::string> actions) {
    ProbeReport r;
    r.actions = std::move(actions);
    const std::string text = format_probe_report(r);
    // The first newline ends the headline. A text without one has no gameplay line, which gives an
    // empty string.
    const std::size_t start = text.find('\n');
    if (start == std::string::npos) return "";
    const std::size_t end = text.find('\n', start + 1);
    // When the wanted line is the last one there is no closing newline, so the rest of the text is
    // taken. Otherwise the length leaves out both newlines.
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

TEST(ProbeReport, GameplayLines) {
    struct Case {
        std::vector<std::string> actions;
        std::string line;
    };
    // Totals count each action, but at most three emote names are listed: five different emotes
    // give "5 played" and only a, b and c. A puzzle solved twice is named once. Of two
    // TeamsBalanced lines the later one is shown, and such a line alone opens no lobby line, so
    // the second line of the text is then the top action.
    const Case cases[] = {
        {{"emotes Emoted wave", "emotes Emoted wave", "emotes Emoted dance", "emotes Sat"},
         "emotes: 3 played (wave x2, dance x1); 0 refused; 1 sits"},
        {{"emotes Emoted a", "emotes Emoted b", "emotes Emoted c", "emotes Emoted d",
          "emotes Emoted e"},
         "emotes: 5 played (a x1, b x1, c x1); 0 refused; 0 sits"},
        {{"puzzles Solved gate", "puzzles Solved gate", "puzzles Pressed lever"},
         "puzzles: 1 presses, 0 turned on; solved gate"},
        {{"lobby MapChosen forest"}, "lobby: 0 votes, 0 readied; played forest"},
        {{"lobby Voted", "lobby Readied", "lobby TeamsBalanced red 1",
          "lobby TeamsBalanced blue 2"},
         "lobby: 1 votes, 1 readied; played none; teams blue 2"},
        {{"lobby TeamsBalanced red 1"}, "action x1: lobby TeamsBalanced red 1"},
        {{"navigation WaypointSet", "navigation Arrived", "navigation Arrived"},
         "navigation: 1 waypoints set, 2 arrived"},
        {{"trading Started", "trading Cancelled timeout"},
         "trading: 1 started, 0 completed, 0 gifts; 1 cancelled (timeout x1); 0 refused"},
    };
    for (const auto& c : cases) EXPECT_EQ(line_of(c.actions), c.line);
}

TEST(ProbeReport, CountersFindingsAndTopActions) {
    ProbeReport r;
    r.vehicle_exits = 3;
    r.throws = 2;
    // Exits and throws alone open no line. Once an enter and a grab are set below, the vehicles
    // and physics lines appear and show these earlier counts too.
    EXPECT_EQ(format_probe_report(r).find('\n'), std::string::npos);
    r.vehicle_enters = 1;
    r.mean_drive_speed = 12.0f;
    r.grabs = 1;
    r.findings = {{"scripts slow", FindingLevel::warning}};
    // Action i is pushed i % 3 + 1 times: 2, 5, 8 and 11 three times, 1, 4, 7 and 10 twice, the
    // other four once. The first two groups fill the eight places, so no x1 line is left. Equal
    // counts keep the order of first appearance, which puts 11 after 8 where sorting by text would
    // put it before 2.
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k <= i % 3; ++k) r.actions.push_back("shop Bought " + std::to_string(i));
    }
    const std::string text = format_probe_report(r);
    EXPECT_NE(
        text.find(
            "\nvehicles: 1 enters, 3 exits, 0 crashes, 0 flips; driven at 12.0 m/s on average"),
        std::string::npos);
    EXPECT_NE(
        text.find("\nphysics: 1 grabs, 2 throws, 0 breaks, 0 explosions; at most 0 bodies awake"),
        std::string::npos);
    EXPECT_NE(text.find("\nwarning: scripts slow"), std::string::npos);
    EXPECT_NE(
        text.find("\naction x3: shop Bought 2\naction x3: shop Bought 5\naction x3: shop Bought 8\n"
                  "action x3: shop Bought 11\naction x2: shop Bought 1\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("action x1:"), std::string::npos);  // only the first eight
}

TEST(ProbeReport, MenusAndPredictionLines) {
    ProbeReport r;
    // Equal menus are grouped with a count, so three openings become two entries, while the total
    // stays 3.
    r.menus_opened = {"confirm \"Sure?\"", "shop \"Store\"", "confirm \"Sure?\""};
    r.menu_picks = 2;
    r.dropped_replies = {"too many picks"};
    morva::playtest::PredictionSummary p;
    // One correction in 60 s makes the rate exactly 1.0 a minute.
    p.seconds = 60;
    p.corrections = 1;
    p.distance = 0.2f;
    p.longest = 0.2f;
    r.prediction = p;
    const std::string text = format_probe_report(r);
    EXPECT_NE(
        text.find(
            "\nmenus: 3 opened (confirm \"Sure?\" x2, shop \"Store\" x1); 2 picks; 1 kinds of "
            "invalid pick; 0 Ui errors"),
        std::string::npos);
    EXPECT_NE(text.find("\nprediction: 1.0 corrections a minute over 60 s"), std::string::npos);
    EXPECT_NE(text.find("\ncorrections by cause: 0 after the bot's own cast"), std::string::npos);
}

}  // namespace
}  // namespace dravo::playtest
