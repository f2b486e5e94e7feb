/*
 * Checks how reference topics are slugged, listed and looked up, and how live script errors are
 * worded. The lookup test runs on a small two-topic table, so its expected texts can be written
 * out in full. The tests after it read the built-in topics and pin only their count, their ends
 * and some phrases. The last two tests cover the error report and the line added after a run.
 */
#include "dravo/dravo-agent/reference.h"

#include <gtest/gtest.h>

#include <array>

namespace dravo::agent {
namespace {

// The text packs in the edge cases: a CRLF after the title, a heading-like line inside a code
// fence, an apostrophe in a heading, and the heading Menus twice.
constexpr std::string_view ui_doc =
    "# The game UI\r\n\nIntro.\n\n## Menus\n\nOpen one.\n\n### Shops\n\nSell.\n\n```\n## not a heading\n```\n"
    "## Do and don't\n\nDo.\n\n## Menus\n\nSecond.\n";
// The save text has no heading, so the list falls back to the topic's own name and shows "save:
// save".
constexpr std::array<ReferenceTopic, 2> topics = {{{"ui", ui_doc}, {"save", "no heading here\n"}}};

TEST(Reference, Slugs) {
    EXPECT_EQ(reference_slug("Do and don't"), "do-and-don-t");
    // A run of other characters becomes one hyphen, and none is left at either end.
    EXPECT_EQ(reference_slug("  --Hello,  World!-- "), "hello-world");
    EXPECT_EQ(reference_slug("A1_b2"), "a1-b2");
    // Lower-casing is Unicode's: the Kelvin sign becomes "k", a dotted capital I "i" and a mark.
    EXPECT_EQ(reference_slug("\u212Aey caf\u00C9"), "key-caf");
    // The combining mark is neither an ASCII letter nor a digit, so it turns into the hyphen
    // between "i" and "nn".
    EXPECT_EQ(reference_slug("\u0130nn"), "i-nn");
}

TEST(Reference, TheListAndTheLookups) {
    // Level-3 sections are keyed directly under the topic, as ui.shops and not ui.menus.shops. The
    // repeated Menus heading is listed both times under the same key.
    const std::string list =
        "Topics: call api_reference with one of these.\n"
        "ui: The game UI\n"
        "  ui.menus: Menus\n"
        "  ui.shops: Shops\n"
        "  ui.do-and-don-t: Do and don't\n"
        "  ui.menus: Menus\n"
        "save: save\n";
    EXPECT_EQ(reference_lookup(topics, std::nullopt), list);
    for (const std::string_view topic : {"ui", " UI ", "Ui"}) {
        // The whole topic comes back without its final newline, but the CRLF inside it is kept.
        EXPECT_EQ(reference_lookup(topics, topic), std::string(ui_doc.substr(0, ui_doc.size() - 1)));
    }
    // A level-2 section holds its level-3 sections; a repeated key answers the first.
    EXPECT_EQ(reference_lookup(topics, "Ui.Menus"), "## Menus\n\nOpen one.\n\n### Shops\n\nSell.\n\n```\n## not a heading\n```");
    EXPECT_EQ(reference_lookup(topics, "ui.shops"), "### Shops\n\nSell.\n\n```\n## not a heading\n```");
    EXPECT_EQ(reference_lookup(topics, "nothing"), "No topic \"nothing\". " + list);
    // A topic that slugs to nothing is no topic at all: the list without a refusal.
    for (const std::string_view topic : {"", "  ", "?!", " -- "}) EXPECT_EQ(reference_lookup(topics, topic), list);
    // Only the first dot separates topic from section; the later one is slugged, so "a.b" appears
    // as "a-b".
    EXPECT_EQ(reference_lookup(topics, "ui.a.b"), "No topic \"ui.a-b\". " + list);
}

TEST(Reference, EveryTopicOnce) {
    const auto all = reference_topics();
    // Adding or removing a built-in topic means changing this count.
    EXPECT_EQ(all.size(), 44u);
    EXPECT_EQ(all.front().first, "ui");
    EXPECT_EQ(all.back().first, "management");
    EXPECT_TRUE(api_reference_text(std::nullopt).starts_with("Topics: call api_reference with one of these.\nui: "));
}

// The signals topic shows the module that ships, each of its calls and its two refusals.
TEST(Reference, TheSignalsTopicShowsTheBuiltInModule) {
    const std::string text = api_reference_text("signals");
    for (const std::string_view part :
         {"require(\"@std/signals\")", "Signals.on(name, fn)", "Signals.once(name, fn)",
          "Signals.emit(name, ...)", "Signals.new()", "\"signals: the name must be a string\"",
          "\"signal: the handler must be a function\""}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text.find("require(\"shared/signals\")"), std::string::npos);
}

TEST(ScriptErrorsReport, CleanAndNot) {
    EXPECT_EQ(script_errors_report({}), "studio world: no script errors live");
    const std::vector<std::string> lines = {"a: boom", "b: bang"};
    EXPECT_EQ(script_errors_report(lines),
              "studio world: NOT CLEAN, 2 script error(s) live under the current scripts:\na: boom\nb: bang");
}

TEST(ScriptErrorsReport, StillBrokenAfterARun) {
    EXPECT_EQ(still_broken_line(std::vector<std::string>{}), std::nullopt);
    EXPECT_EQ(still_broken_line(std::vector<std::string>{"a.luau:1: boom"}),
              "Still broken after this run: a.luau:1: boom");
    // Only the first line of the first error is quoted, cut before its CRLF; three errors give "2
    // more".
    EXPECT_EQ(still_broken_line(std::vector<std::string>{"first\r\nsecond", "b", "c"}),
              "Still broken after this run: first (and 2 more)");
}

}  // namespace
}  // namespace dravo::agent
