/*
 * Turns a finished probe report into plain text and supplies the counting helpers for it. The
 * formatter writes a headline, then goes through the gameplay lines, the findings and the frequent
 * actions, adding a part only when the report holds something for it. Puzzles, lobby, navigation,
 * emotes and trading have no fields of their own in the report: their numbers are recovered by
 * matching the start or the whole of the action lines, so the prefixes here must agree with the
 * wording of those lines.
 */
#include "dravo/dravo-playtest/report/probe_report.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-playtest/tally/report_text.h"

namespace dravo::playtest {
namespace {

using morva::playtest::join_or_none;

// Takes the first `n` of the ranked texts and writes each with its count, as in "shop x3". Fewer
// distinct texts give a shorter list.
std::vector<std::string> top_entries(const std::vector<std::string>& texts, std::size_t n) {
    std::vector<std::string> out;
    for (const auto& [text, count] : count_by_text(texts)) {
        if (out.size() == n) break;
        out.push_back(fmt::format("{} x{}", text, count));
    }
    return out;
}

// The rest of every action line that begins with `prefix`.
std::vector<std::string> details(const std::vector<std::string>& actions, std::string_view prefix,
                                 bool trim) {
    // With a prefix that ends in a space, an action without further text does not match. The lobby
    // prefixes have no such space, so a bare "lobby Voted" counts too; trimming then removes the
    // space before any text that follows.
    std::vector<std::string> out;
    for (const auto& a : actions) {
        if (!a.starts_with(prefix)) continue;
        std::string_view rest = std::string_view(a).substr(prefix.size());
        if (trim) rest = base::trim_white_space(rest);
        out.emplace_back(rest);
    }
    return out;
}

// Matches the whole line, so an action with anything after the name is not counted.
std::size_t count_equal(const std::vector<std::string>& actions, std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(actions, text));
}

}  // namespace

ProbeReport failed_probe_report(std::string text) {
    ProbeReport report;
    // A new report starts as passed, and the verdict is not derived from the findings here, so it
    // has to be cleared by hand.
    report.passed = false;
    report.findings.push_back(Finding{std::move(text), FindingLevel::error});
    return report;
}

std::vector<std::pair<std::string, std::uint64_t>> count_by_text(
    const std::vector<std::string>& texts) {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    for (const auto& t : texts) {
        // A linear search keeps the entries in order of first appearance, which the sort below
        // relies on for ties. The cost grows with texts times distinct texts.
        auto it = std::ranges::find(out, t, &std::pair<std::string, std::uint64_t>::first);
        if (it == out.end()) {
            out.emplace_back(t, 1);
        } else {
            ++it->second;
        }
    }
    // The sort must be stable: a, b, b, c is counted as a 1, b 2, c 1 and comes out as b, a, c,
    // with a still before c.
    std::ranges::stable_sort(out, [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

std::string top_three(const std::vector<std::string>& texts) {
    // The result starts with a space and is empty for no texts, so callers can put it straight
    // after a number: "5 played (wave x3, bow x2)" or "0 refused".
    if (texts.empty()) return {};
    return fmt::format(" ({})", fmt::join(top_entries(texts, 3), ", "));
}

std::string format_probe_report(const ProbeReport& r) {
    std::string out = fmt::format(
        "playtest {}: {} ticks; phases: {}; {} actions; {} errors; step p50 {} us, p99 {} us",
        r.passed ? "passed" : "failed", r.ticks, join_or_none(r.phases), r.actions.size(),
        r.script_errors.size(), r.step_p50_us, r.step_p99_us);
    // The break goes before each line, so the text does not end in one and a report with nothing
    // to add is the headline alone.
    const auto add = [&](const std::string& line) {
        out += '\n';
        out += line;
    };
    if (!r.menus_opened.empty() || !r.ui_errors.empty()) {
        // The opened count includes repeats, while the brackets name at most the four most
        // frequent menus.
        add(fmt::format("menus: {} opened ({}); {} picks; {} kinds of invalid pick; {} Ui errors",
                        r.menus_opened.size(), join_or_none(top_entries(r.menus_opened, 4)),
                        r.menu_picks, r.dropped_replies.size(), r.ui_errors.size()));
    }
    if (r.max_effect_events != 0 || r.max_tweens != 0) {
        add(fmt::format(
            "effects: {} tweens at most; at most {} effect events in a tick; {} dropped",
            r.max_tweens, r.max_effect_events, r.dropped_effect_events));
    }
    {
        const auto pressed = details(r.actions, "puzzles Pressed ", false);
        const auto changed = details(r.actions, "puzzles Changed ", false);
        std::vector<std::string> solved;
        for (auto& s : details(r.actions, "puzzles Solved ", false)) {
            // A puzzle solved again is named once, at its first place: a, b, a gives "solved a,
            // b". Presses and changes above are counted with repeats.
            if (std::ranges::find(solved, s) == solved.end()) solved.push_back(std::move(s));
        }
        if (!pressed.empty() || !changed.empty() || !solved.empty()) {
            add(fmt::format("puzzles: {} presses, {} turned on; {}", pressed.size(), changed.size(),
                            solved.empty() ? std::string("none solved")
                                           : fmt::format("solved {}", fmt::join(solved, ", "))));
        }
    }
    {
        const auto voted = details(r.actions, "lobby Voted", true);
        const auto readied = details(r.actions, "lobby Readied", true);
        const auto maps = details(r.actions, "lobby MapChosen", true);
        if (!voted.empty() || !readied.empty() || !maps.empty()) {
            std::string line = fmt::format("lobby: {} votes, {} readied; played {}", voted.size(),
                                           readied.size(), join_or_none(maps));
            const auto teams = details(r.actions, "lobby TeamsBalanced", true);
            // Only the last balancing is shown; earlier ones are superseded by it.
            if (!teams.empty()) line += fmt::format("; teams {}", teams.back());
            add(line);
        }
    }
    const std::size_t waypoints = count_equal(r.actions, "navigation WaypointSet");
    const std::size_t arrived = count_equal(r.actions, "navigation Arrived");
    if (waypoints != 0 || arrived != 0) {
        add(fmt::format("navigation: {} waypoints set, {} arrived", waypoints, arrived));
    }
    {
        const auto played = details(r.actions, "emotes Emoted ", false);
        const auto refused = details(r.actions, "emotes Refused ", false);
        const std::size_t sits = count_equal(r.actions, "emotes Sat");
        if (!played.empty() || !refused.empty() || sits != 0) {
            add(fmt::format("emotes: {} played{}; {} refused{}; {} sits", played.size(),
                            top_three(played), refused.size(), top_three(refused), sits));
        }
    }
    {
        const std::size_t started = count_equal(r.actions, "trading Started");
        const std::size_t completed = count_equal(r.actions, "trading Completed");
        const std::size_t gifts = count_equal(r.actions, "trading Gifted");
        const auto cancelled = details(r.actions, "trading Cancelled ", false);
        const auto refused = details(r.actions, "trading Refused ", false);
        if (started != 0 || gifts != 0 || !cancelled.empty() || !refused.empty()) {
            add(fmt::format(
                "trading: {} started, {} completed, {} gifts; {} cancelled{}; {} refused{}",
                started, completed, gifts, cancelled.size(), top_three(cancelled), refused.size(),
                top_three(refused)));
        }
    }
    for (const auto& line : r.course) add("course: " + line);
    if (r.prediction) {
        const auto& p = *r.prediction;
        add("prediction: " + morva::playtest::prediction_line(p));
        if (const auto own = morva::playtest::own_presses_line(p))
            add("the bot's own presses: " + *own);
        // Causes and suggested fixes make sense only when something was corrected, so a prediction
        // without corrections ends with the lines above.
        if (p.corrections != 0) {
            add("corrections by cause: " + morva::playtest::cause_line(p));
            for (const auto& fix : morva::playtest::prediction_fixes(p)) add("  fix: " + fix);
        }
    }
    for (const auto& line : r.tutorial) add(line);
    if (!r.sky.empty()) add(fmt::format("sky: {}", fmt::join(r.sky, ", ")));
    if (!r.pets.empty()) {
        // The first pets line carries the label and the others are indented beneath it; `front`
        // relies on the check for an empty list.
        add("pets: " + r.pets.front());
        for (std::size_t i = 1; i < r.pets.size(); ++i) add("  " + r.pets[i]);
    }
    if (r.vehicle_enters != 0 || r.vehicle_crashes != 0 || r.vehicle_flips != 0) {
        add(fmt::format(
            "vehicles: {} enters, {} exits, {} crashes, {} flips; driven at {} m/s on average",
            r.vehicle_enters, r.vehicle_exits, r.vehicle_crashes, r.vehicle_flips,
            morva::playtest::fixed_text(r.mean_drive_speed, 1)));
    }
    if (r.grabs != 0 || r.breaks != 0 || r.explosions != 0) {
        add(fmt::format(
            "physics: {} grabs, {} throws, {} breaks, {} explosions; at most {} bodies awake",
            r.grabs, r.throws, r.breaks, r.explosions, r.max_awake_bodies));
    }
    for (const auto& f : r.findings) {
        // Finding texts can quote script errors and other text from the game, so control
        // characters are escaped to keep each finding on its own line.
        add(fmt::format("{}: {}", f.level == FindingLevel::error ? "error" : "warning",
                        base::escape_controls(f.text)));
    }
    std::size_t shown = 0;
    for (const auto& [text, count] : count_by_text(r.actions)) {
        // The counter is compared before it rises, so eight distinct actions are written and the
        // ninth ends the loop.
        if (shown++ == 8) break;
        add(fmt::format("action x{}: {}", count, text));
    }
    return out;
}

}  // namespace dravo::playtest
