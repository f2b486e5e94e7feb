#include "morva/morva-world/package/lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morva::world::package {
namespace {

using dravo::package::Script;
using dravo::package::Side;

/// (rule, line, count) of each finding, in order.
struct Seen {
    std::string rule;
    std::uint64_t line;
    std::uint64_t count;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(std::string_view source) {
    std::vector<Seen> out;
    for (const Finding& f : lint_source(source)) out.push_back({f.rule, f.line, f.count});
    return out;
}

void PrintTo(const Seen& s, std::ostream* os) { *os << s.rule << "@" << s.line << "x" << s.count; }

TEST(LintTokens, KindsLinesAndTextsAsWritten) {
    const std::string source =
        "local a = 'x\\'y'\n"
        "b = 1_000 + 0x10 + 2.5e1\n"
        "--[==[ long\ncomment ]==] c [[two\nlines]] \"cut\n"
        "d `tick\nline` é_1 --rest\n";
    const auto tokens = tokenize_lint(source);
    struct Expect {
        LintKind kind;
        std::string text;
        std::uint64_t line;
    };
    const std::vector<Expect> expected{
        {LintKind::Name, "local", 1},
        {LintKind::Name, "a", 1},
        {LintKind::Symbol, "=", 1},
        {LintKind::String, "x\\'y", 1},
        {LintKind::Name, "b", 2},
        {LintKind::Symbol, "=", 2},
        {LintKind::Number, "1_000", 2},
        {LintKind::Symbol, "+", 2},
        {LintKind::Symbol, "+", 2},
        {LintKind::Number, "2.5e1", 2},
        {LintKind::Name, "c", 4},
        {LintKind::String, "two\nlines", 4},
        {LintKind::String, "cut", 5},
        {LintKind::Name, "d", 6},
        {LintKind::String, "tick\nline", 6},
        {LintKind::Name, "é_1", 7},
    };
    ASSERT_EQ(tokens.size(), expected.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
        EXPECT_EQ(tokens[i].text, expected[i].text) << i;
        EXPECT_EQ(tokens[i].line, expected[i].line) << i;
    }
    EXPECT_EQ(tokens[6].number, 1000);
    EXPECT_EQ(tokens[9].number, 25);
}

TEST(LintTokens, UnterminatedConstructsEndAtTheEnd) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"'open", 1}, {"[==[ open", 1}, {"--[[ open", 0}, {"x = [=", 4}, {"\"a\\", 1}};
    for (const auto& [source, count] : cases)
        EXPECT_EQ(tokenize_lint(source).size(), count) << source;
    EXPECT_EQ(tokenize_lint("[[a]=]b]]").at(0).text, "a]=]b");
    EXPECT_TRUE(tokenize_lint(std::string("\xff\xfe\x80 x", 6)).size() >= 1);
}

// Bytes that are no UTF-8 are characters of their own: "\xa0J" and "\xc0\x8a" would decode
// leniently to a newline, "\xc1\x85" to "E".
TEST(LintTokens, BrokenBytesMakeNoNewlineQuoteOrLetter) {
    const char* const sources[] = {"'a\xa0J b'\nc", "'a\xc0\x8a b'\nc", "`a\xa0J b`\nc"};
    for (const char* source : sources) {
        const auto tokens = tokenize_lint(source);
        ASSERT_EQ(tokens.size(), 2u) << source;
        EXPECT_EQ(tokens[0].kind, LintKind::String) << source;
        EXPECT_EQ(tokens[0].text, std::string_view(source).substr(1, 5)) << source;
        EXPECT_EQ(tokens[1].line, 2u) << source;
    }
    // A finding's line is one the source has.
    EXPECT_EQ(seen("x = `\xa0J` y = \"Press E\""), (std::vector<Seen>{{"key hint", 1, 1}}));
    EXPECT_TRUE(seen("x = \"\xc1\x85: open\"").empty());
    EXPECT_EQ(seen("x = \"E: open\""), (std::vector<Seen>{{"key hint", 1, 1}}));
}

TEST(LintKeyHint, Forms) {
    const std::pair<const char*, bool> cases[] = {
        {"Press E to open", true},
        {"Pressure", false},
        {"press start", false},
        {"E: open", true},
        {"[E]", true},
        {"AE: open", false},
        {"e: open", false},
        {"Q : drop", true},
        {"then F:", true},
        {"E: ", true},
        {"E:x", false},
        {"E:  x", false},
        {"press [q]", true},
        {"Press SPACE", true},
        {"press any key", true},
        {"éE: open", false},
        {"9E: open", false},
        {"[e]", false},
        {"press", false},
        {"press []", false},
        {"Press Esc!", true},
    };
    for (const auto& [text, hint] : cases) EXPECT_EQ(reads_as_key_hint(text), hint) << text;
}

TEST(LintRules, SingleTokenRulesMergeByKey) {
    const std::string source = "\n\n\nPhysics.raycast(a)\n\n\n\n\nPhysics.raycast(b)\n" +
                               std::string(20, '\n') + "Physics.raycast(c) Physics.overlapBox(d)\n";
    EXPECT_EQ(seen(source), (std::vector<Seen>{{"raycast", 4, 3}, {"overlapBox", 30, 1}}));
    const std::pair<const char*, std::vector<Seen>> cases[] = {
        {"-- Press E to open\nlocal x = 1", {}},
        {"local s = [[\nPress E]]", {{"key hint", 1, 1}}},
        {"local hb = require \"@std/hotbar\"", {{"@std/hotbar", 1, 1}}},
        {"local hb = require(\"@std/hotbar\")", {{"@std/hotbar", 1, 1}}},
        {"local hb = require(\"@std/other\")", {}},
        {"Hud.button(1) Physics.overlapSphere(2)", {{"button", 1, 1}, {"overlapSphere", 1, 1}}},
        {"Physics:raycast() Physics . raycast", {{"raycast", 1, 1}}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(seen(text), expected) << text;
}

TEST(LintRules, KeyHintQuotesTwentyFourCharacters) {
    const auto findings = lint_source("x = \"ÄÖÜäöüÄÖÜäöüÄÖÜäöüÄÖÜäöü Press E\"");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(
        findings[0].message.starts_with("\"ÄÖÜäöüÄÖÜäöüÄÖÜäöüÄÖÜäöü\" reads as a key hint; the "))
        << findings[0].message;
}

constexpr const char* bind =
    "local Zone = require(\"@blocks/zone\")\n"
    "local Controller = require(\"@blocks/player_controller\")\n"
    "local Movement = require \"@blocks/movement\"\n"
    "Abilities = require(\"@blocks/abilities\")\n";

TEST(LintRules, HandlerMotion) {
    const std::pair<std::string, std::vector<Seen>> cases[] = {
        {"Zone.onEnter(function(p) Controller.impulse(p, v) end)", {{"enter impulse", 5, 1}}},
        {"Zone.onEnter(function(p) Other.impulse(p, v) end)", {}},
        {"Zone.onEnter(function(p)\nAbilities.apply(p)\nWorld.set(p, \"Transform\", t)\n"
         "World.set(p, \"MoveModifier\", m) end)",
         {{"enter status", 6, 1}, {"enter teleport", 7, 1}}},
        {"local function step() World.set(e, \"Transform\", t) end\ntask.every(2, step)", {}},
        {"local function step() World.set(e, \"Transform\", t) end\ntask.every(0.1, step)",
         {{"timed transform", 5, 1}}},
        {"local function step() World.set(e, \"Transform\", t) end\ntask.every(dt, step)",
         {{"timed transform", 5, 1}}},
        {"task.every(2, function() World.set(e, {x = 1}, \"MoveModifier\", m) end)",
         {{"timed modifier", 5, 1}}},
        {"World.system(function() Controller.impulse(p, v) World.set(p, \"Transform\") end)",
         {{"timed impulse", 5, 1}, {"timed transform", 5, 1}}},
        {"Players.onAction(\"dash\", function(player)\nMovement.apply(player, fx)\nend)",
         {{"action move", 6, 1}}},
        {"Players.onAction(\"dash\", function(player)\nMovement.apply(other, fx)\nend)", {}},
        {"Players.onAction(\"dash\", function(player)\nWorld.set(player, \"SpeedScale\", s)\n"
         "World.set(player, \"MoveModifier\", m) end)",
         {{"action move", 6, 1}, {"timed modifier", 7, 1}}},
        {"Abilities.onCast(function(caster, a) Controller.freeze(caster, \"x\", true) end)",
         {{"cast move", 5, 1}}},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_EQ(seen(std::string(bind) + body), expected) << body;
    }
    const auto findings = lint_source(std::string(bind) +
                                      "Players.onAction(\"dash\", function(player)\n"
                                      "Movement.apply(player, fx) end)");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(findings[0].message.starts_with("Movement.apply on the player who pressed"));
}

TEST(LintRules, LoopOrder) {
    const std::pair<const char*, std::vector<Seen>> cases[] = {
        {"local t = {}\nt[{}] = 1\nfor k, v in pairs(t) do end", {{"loop order", 3, 1}}},
        {"local t = {}\nt[{}] = 1\nfor k, v in ipairs(t) do end", {}},
        {"local t = {}\nt[\"a\"] = 1\nt[2] = 1\nfor k, v in pairs(t) do end", {}},
        {"local key = {}\nlocal t = {}\nt[key] = 1\nfor k in pairs(t) do end",
         {{"loop order", 4, 1}}},
        {"local key = \"a\"\nlocal t = {}\nt[key] = 1\nfor k in pairs(t) do end", {}},
        {"local t = {}\nfor k in next, t do end\nlocal key = function() end\nt[key] = 1",
         {{"loop order", 2, 1}}},
        {"local a = {}\nlocal b = {}\na[{}] = 1\nfor k in pairs(b) do end", {}},
        {"state.byPlayer[{}] = 1\nfor k in pairs(state.byPlayer) do end", {{"loop order", 2, 1}}},
        {"local t = {}\nlocal function f(t) for k in pairs(t) do end end\nt[{}] = 1", {}},
        {"local t = {}\nif t[{}] == 1 then end\nfor k in pairs(t) do end", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(seen(text), expected) << text;
}

TEST(LintScripts, WarningsCarryTheScriptPathAndCount) {
    const std::vector<Script> scripts{
        {Side::Client, "hud", "Hud.button(a)\nHud.button(b)\nHud.button(c)"},
        {Side::Server, "main", "local x = 1"},
        {Side::Shared, "util", "\nPhysics.overlapSphere(a)"},
    };
    const auto warnings = lint_scripts(scripts);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].path, "client/hud.luau");
    EXPECT_TRUE(warnings[0].message.starts_with("line 1 (and 2 more): Hud.button is retired; "))
        << warnings[0].message;
    EXPECT_EQ(warnings[1].path, "shared/util.luau");
    EXPECT_EQ(warnings[1].message,
              "line 2: Physics.overlapSphere is retired; use World.overlapSphere (api_reference "
              "\"raycasts\")");
}

}  // namespace
}  // namespace morva::world::package
