/*
 * Map events written as JSON are compiled here into an `EventBook`, whose pages, conditions and
 * issues are then compared with expected values. A test's events list goes through `town`, which
 * wraps it in a map file and parses it, and `book_of`, which compiles that map; `page` then picks
 * a compiled page by its indexes. The last test hands such a book on to the lint. Issue lists are
 * compared whole, so the order and wording of the messages are pinned as well as their presence.
 */
#include "morva/morva-kit-rpg/book/event_book.h"

#include <gtest/gtest.h>

#include <set>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-kit-rpg/book/event_lint.h"
#include "morva/morva-tilemap/read.h"

namespace morva::kit_rpg {
namespace {

using dravo::package::Issue;
using dravo::package::Issues;
using Kind = PageCondition::Kind;

/// A 4 × 4 map "town" with the given `events` JSON list.
tilemap::TileMap town(std::string_view events) {
    // The list is spliced in as it stands, without escaping, so `events` has to be valid JSON by
    // itself.
    const std::string text =
        std::string(R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": )") +
        std::string(events) + "}";
    // `EXPECT_TRUE` records a failure and carries on, so each result has a fallback for when it is
    // empty; otherwise a malformed text would dereference an empty result instead of just failing
    // with the text shown.
    auto value = dravo::package::parse_json_value("town.json", text);
    EXPECT_TRUE(value.has_value()) << text;
    auto read = tilemap::parse_map_file("town", value ? *value : dravo::package::DataValue());
    EXPECT_TRUE(read.has_value()) << text;
    return read ? read->map : tilemap::TileMap{};
}

EventBook book_of(std::string_view events) {
    EventBook book;
    compile_map_events(town(events), book);
    return book;
}

// `at` throws for a map, event or page that isn't there, so a wrong index fails the test rather
// than reading out of bounds. The reference points into `book`, which has to outlive it.
const CompiledPage& page(const EventBook& book, std::size_t event, std::size_t p) {
    return book.maps.at("town").at(event).pages.at(p);
}

// One event carries a page per prompt case: a text with a speaker gives "Talk", a text with an
// empty speaker gives "Check", and a written prompt wins, as "Rest" does. The touch and parallel
// pages have none. Page 4 asks for "Open", but its single command lacks an item and is dropped,
// and its expected prompt is empty.
TEST(EventBook, PressPrompts) {
    const EventBook book = book_of(R"([{"id": "a", "x": 1, "y": 2, "pages": [
        {"commands": [{"cmd": "text", "speaker": "Ann", "text": "hi"}]},
        {"commands": [{"cmd": "text", "speaker": "", "text": "hi"}]},
        {"commands": [{"cmd": "heal"}], "prompt": "Rest"},
        {"trigger": "touch", "commands": [{"cmd": "heal"}]},
        {"commands": [{"cmd": "give_item"}], "prompt": "Open"},
        {"trigger": "parallel", "sprite": "images/a.png", "solid": true}]}])");
    const CompiledEvent& event = book.maps.at("town").at(0);
    EXPECT_EQ(event.id, "a");
    EXPECT_EQ(event.x, 1);
    EXPECT_EQ(event.y, 2);
    const std::vector<std::string> prompts{"Talk", "Check", "Rest", "", "", ""};
    for (std::size_t p = 0; p < prompts.size(); ++p) EXPECT_EQ(page(book, 0, p).prompt, prompts[p]);
    // Page 4 names no trigger, so this also pins press as the default.
    EXPECT_EQ(page(book, 0, 4).trigger, Trigger::press);
    EXPECT_TRUE(page(book, 0, 4).commands.empty());
    EXPECT_EQ(page(book, 0, 5).trigger, Trigger::parallel);
    EXPECT_EQ(page(book, 0, 5).sprite, "images/a.png");
    EXPECT_TRUE(page(book, 0, 5).solid);
    EXPECT_EQ(book.issues, (Issues{{"maps/town.json: events[a].pages[4].commands[0]",
                                    "it needs item; the command is left out"}}));
}

// Page 0 mixes accepted, unknown and mistyped conditions, and the later pages give shapes that
// yield no condition: a list instead of a table, a `var` without `at_least`, an empty flag list
// and null.
TEST(EventBook, ConditionsAndIssueOrder) {
    const EventBook book = book_of(R"([{"id": "a", "x": 0, "y": 0, "pages": [
        {"conditions": {"flag": ["door", "self"], "mood": 1, "party_has": "fox", "item": [3, "key"],
                        "var": {"name": "n", "at_least": 2.5}},
         "commands": [{"cmd": "nope"}]},
        {"conditions": ["flag"]},
        {"conditions": {"var": {"name": "n"}, "flag": []}},
        {"conditions": null}]}])");
    // The result runs flag, item, party_has, var although the JSON has party_has before item. A
    // list gives one condition per name, the number 3 in the item list is passed over, and 2.5
    // becomes 3.
    EXPECT_EQ(page(book, 0, 0).conditions,
              (std::vector<PageCondition>{{Kind::Flag, "door", 0},
                                          {Kind::Flag, "self", 0},
                                          {Kind::Item, "key", 0},
                                          {Kind::PartyHas, "fox", 0},
                                          {Kind::Var, "n", 3}}));
    EXPECT_TRUE(page(book, 0, 1).conditions.empty());
    EXPECT_TRUE(page(book, 0, 2).conditions.empty());
    const std::string p = "maps/town.json: events[a].pages[";
    // Issues follow the pages, and page 0's condition issue precedes its command issue. The 3 in
    // page 0's item list, the empty flag list of page 2 and the null of page 3 add no issue.
    EXPECT_EQ(book.issues,
              (Issues{{p + "0].conditions.mood",
                       "\"mood\" is not a condition (flag, var, item, party_has); ignored"},
                      {p + "0].commands[0]",
                       "\"nope\" is not an engine command; it runs Rpg.onCommand(\"nope\") if a "
                       "script has one"},
                      {p + "1].conditions",
                       "conditions is a table: {flag, var = {name, at_least}, item, party_has}"},
                      {p + "2].conditions.var", "var is {name = \"...\", at_least = n}"}}));
}

TEST(EventLint, UnknownRowsAndParallelPages) {
    // `std::less<>` lets `contains` take a `string_view` without building a string for the lookup.
    const std::set<std::string, std::less<>> rows{"fox", "potion", "slimes"};
    // One predicate serves heroes, items and troops alike, so an id in `rows` counts as known
    // whichever kind asks for it.
    const auto known = [&](std::string_view id) { return rows.contains(id); };
    const EventBook book = book_of(R"([{"id": "e", "x": 0, "y": 0, "pages": [
        {"conditions": {"party_has": ["fox", "owl"], "item": "gem", "flag": "owl"},
         "commands": [{"cmd": "give_item", "item": "gem"}, {"cmd": "choice", "options": ["a"],
           "branches": [[{"cmd": "recruit", "hero": "owl"}, {"cmd": "battle", "troop": "orcs"}]]},
           {"cmd": "shop", "items": ["potion", "gem", "rock"]}, {"cmd": "take_item", "item": "potion"}]},
        {"trigger": "parallel", "commands": [{"cmd": "move", "path": ["up"], "wait": false}]},
        {"trigger": "parallel", "commands": [{"cmd": "move", "path": ["up"]}]},
        {"trigger": "parallel", "commands": [{"cmd": "text", "text": "hi"}]},
        {"trigger": "parallel", "commands": [{"cmd": "choice", "options": "a",
           "branches": [[{"cmd": "wait"}]]}]},
        {"trigger": "parallel"},
        {"trigger": "parallel", "commands": [{"cmd": "sparkle"}]}]}])");
    const std::string p = "maps/town.json: events[e].pages[";
    const std::string no_wait = "a parallel page with no wait repeats every tick; add a wait";
    const std::string skips = "a parallel page skips text, choices, battles, shops and inns";
    // The compile issue for "sparkle" on page 6 comes first, ahead of the lint's own findings in
    // page order. On page 0 each use is reported, so "gem" appears twice under commands, and
    // commands nested in branches are covered; the flag "owl" is not looked up. Page 2 passes
    // because a move without a `wait` key counts as a wait. Page 4 has a wait inside its branch
    // and gets only the skip message, while page 5, with no commands, still gets the no-wait one.
    EXPECT_EQ(lint_event_book(book, {known, known, known}),
              (Issues{{p + "6].commands[0]",
                       "\"sparkle\" is not an engine command; it runs Rpg.onCommand(\"sparkle\") "
                       "if a script has one"},
                      {p + "0].conditions", "item \"gem\", which no [[items]] row has"},
                      {p + "0].conditions", "hero \"owl\", which no [[heroes]] row has"},
                      {p + "0].commands", "item \"gem\", which no [[items]] row has"},
                      {p + "0].commands", "hero \"owl\", which no [[heroes]] row has"},
                      {p + "0].commands", "troop \"orcs\", which no [[troops]] row has"},
                      {p + "0].commands", "item \"gem\", which no [[items]] row has"},
                      {p + "0].commands", "item \"rock\", which no [[items]] row has"},
                      {p + "1]", no_wait},
                      {p + "3]", skips},
                      {p + "3]", no_wait},
                      {p + "4]", skips},
                      {p + "5]", no_wait}}));
}

}  // namespace
}  // namespace morva::kit_rpg
