/*
 * Checks read_manifest from TOML text through to the fields it fills or the issues it returns.
 * Sources go through the real TOML reader in toml(), so these tests also depend on how it turns
 * numbers, dates and key order into DataValues. problems_of() adds a snippet to a valid base and
 * returns the issues, which the case tables compare whole: paths, messages and order. The last
 * test supplies its own ManifestChecks, whose callbacks show when move checks and item hooks run.
 */
#include "dravo/dravo-package/manifest.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"

namespace dravo::package {
namespace {

// A syntax error marks the test as failed without stopping it: the caller gets a default DataValue
// and goes on, so later failures may only follow from the first.
DataValue toml(const std::string& text) {
    auto value = parse_toml_value("tovlen.toml", text);
    EXPECT_TRUE(value) << (value ? "" : value.error().message);
    return value ? *value : DataValue();
}

// Holds the four keys whose absence is an issue, so that a snippet's own issues stand alone. It
// ends in a newline and opens no table, which lets an added snippet start with top-level keys.
const std::string base_manifest =
    "name = \"Game\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";

// An accepted manifest gives an empty list, so a case that expects {} states that its text is
// valid.
Issues problems_of(const std::string& text) {
    auto manifest = read_manifest(toml(base_manifest + text));
    return manifest ? Issues{} : manifest.error();
}

// The top-level keys come before the first [table] header because TOML would otherwise put them
// inside that table.
TEST(ManifestReader, ReadsAWholeManifest) {
    auto manifest = read_manifest(toml(base_manifest + R"(
voice = false
view = "2d-side"
relevance_radius = 40
[blocks.chat]
version = "+007"
settings = { rate = 3 }
[blocks.lobby]
version = 2
[controls]
quick_use = false
quick_use_off = ["left"]
[[actions]]
id = "boost"
cooldown = 3
when = "any"
[[items]]
id = "iron_sword"
cooldown = 0.8
model = "sword_01"
[[leaderboards]]
[[shop]]
id = "a"
)"));
    // gtest evaluates the streamed message only on failure, so error() isn't called on a manifest
    // that was read.
    ASSERT_TRUE(manifest) << manifest.error()[0].to_string();
    EXPECT_EQ(manifest->name, "Game");
    EXPECT_EQ(manifest->tick_hz, 30u);
    EXPECT_FALSE(manifest->voice);
    EXPECT_EQ(manifest->view, ViewKind::two_d_side);
    EXPECT_EQ(manifest->relevance_radius, 40.0f);
    ASSERT_EQ(manifest->blocks.size(), 2u);
    EXPECT_EQ(manifest->blocks[0].name, "chat");
    // The text "+007" counts as major version 7: a plus sign and leading zeros are accepted.
    EXPECT_EQ(manifest->blocks[0].version, 7u);
    EXPECT_EQ(manifest->blocks[0].settings, DataValue(DataMap{{"rate", 3}}));
    EXPECT_EQ(manifest->blocks[1].settings, DataValue(DataMap{}));
    EXPECT_FALSE(manifest->quick_use);
    EXPECT_EQ(manifest->quick_use_off, std::vector<std::string>{"left"});
    ASSERT_EQ(manifest->actions.size(), 1u);
    // cooldown and when make up the press; id isn't part of it.
    EXPECT_EQ(manifest->actions[0].press.size(), 2u);
    ASSERT_EQ(manifest->items.size(), 1u);
    // The row gives no name, so one is made from the id: iron_sword becomes "Iron sword".
    EXPECT_EQ(manifest->items[0].name, "Iron sword");
    // Written in seconds but kept in thousandths: 0.8 becomes 800.
    EXPECT_EQ(manifest->items[0].cooldown, 800u);
    // Lists of tables under other names, here leaderboards and shop, are kept as tables instead of
    // being refused as unknown keys. The bare [[leaderboards]] header is enough to make one.
    ASSERT_EQ(manifest->tables.size(), 2u);
    EXPECT_EQ(manifest->tables[0].name, "leaderboards");
    EXPECT_EQ(manifest->tables[1].rows.size(), 1u);
}

TEST(ManifestReader, EmptyAndNonTableRoots) {
    auto empty = read_manifest(DataValue(DataMap{}));
    ASSERT_FALSE(empty);
    // The missing keys come in the reader's own order; byte order would put engine_api first.
    Issues expected = {{"tovlen.toml: name", "missing"},
                       {"tovlen.toml: engine_api", "missing"},
                       {"tovlen.toml: tick_hz", "missing"},
                       {"tovlen.toml: max_players", "missing"}};
    EXPECT_EQ(empty.error(), expected);
    // A root that isn't a table gives one issue at the bare file name, with no missing keys listed
    // after it.
    auto list = read_manifest(DataValue(DataList{}));
    EXPECT_EQ(list.error(), (Issues{{"tovlen.toml", "expected a table"}}));
}

TEST(ManifestReader, ProblemsAndTheirPaths) {
    struct Case {
        std::string text;
        Issues issues;
    };
    // An unknown name is refused when it holds a number, a list of numbers or a single table; only
    // a list of tables under it passes. Names of views are case-sensitive, and a negative
    // relevance_radius is accepted. A version must be whole and in range, so 1.5, "1.0" and 70000
    // all fail with the same message.
    std::vector<Case> cases = {
        {"colour = 1", {{"tovlen.toml: colour", "unknown key"}}},
        {"leaderboards = [1]", {{"tovlen.toml: leaderboards", "unknown key"}}},
        {"[leaderboards]\nx = 1", {{"tovlen.toml: leaderboards", "unknown key"}}},
        {"voice = \"yes\"", {{"tovlen.toml: voice", "must be true or false"}}},
        {"view = \"2D-side\"",
         {{"tovlen.toml: view", "must be one of \"3d\", \"2d-side\", \"2d-top\""}}},
        {"relevance_radius = \"far\"",
         {{"tovlen.toml: relevance_radius", "must be a number of metres"}}},
        {"relevance_radius = -5", {}},
        {"blocks = 3", {{"tovlen.toml: blocks", "must be a table"}}},
        {"[blocks]\nchat = 1", {{"tovlen.toml: blocks.chat", "must be a table"}}},
        {"[blocks.chat]\nversion = \"1.0\"",
         {{"tovlen.toml: blocks.chat.version", "must be a major version such as \"1\""}}},
        {"[blocks.chat]\nversion = 1.5",
         {{"tovlen.toml: blocks.chat.version", "must be a major version such as \"1\""}}},
        {"[blocks.chat]\nversion = 70000",
         {{"tovlen.toml: blocks.chat.version", "must be a major version such as \"1\""}}},
        {"[blocks.chat]\nversion = \"\"",
         {{"tovlen.toml: blocks.chat.version", "must be a major version such as \"1\""}}},
        {"[blocks.chat]\nversion = 1\nsettings = 4",
         {{"tovlen.toml: blocks.chat.settings", "must be a table"}}},
        {"[blocks.chat]\nversion = 1\nmode = 4",
         {{"tovlen.toml: blocks.chat.mode", "unknown key"}}},
        {"actions = 1", {{"tovlen.toml: actions", "must be a list of [[actions]] tables"}}},
        {"items = {}", {{"tovlen.toml: items", "must be a list of [[items]] tables"}}},
        {"controls = 1", {{"tovlen.toml: controls", "must be a [controls] table"}}},
        {"[controls]\nquick_use_off = [\"a\", 1, \"b\"]",
         {{"tovlen.toml: controls.quick_use_off", "must be a list of slot names"}}},
        {"[controls]\nquick_use = 1",
         {{"tovlen.toml: controls.quick_use",
           "quick_use is true or false; quick_use_off a list of slot names"}}},
        {"[controls]\nextra = 1", {{"tovlen.toml: controls.extra", "unknown key"}}},
    };
    // Whole lists are compared, so a case also fails on a follow-on issue: a bad version must not
    // add a second one.
    for (const Case& c : cases) EXPECT_EQ(problems_of(c.text), c.issues) << c.text;
}

TEST(ManifestReader, WholeNumbers) {
    // 30.0 passes because the TOML reader turns integers and floats alike into doubles. 4294967295
    // is the largest 32-bit unsigned value, and one more is refused below.
    for (const char* good : {"30", "30.0", "4294967295"}) {
        // base_manifest can't be used here: it already sets tick_hz, and TOML refuses a duplicate
        // key.
        auto manifest = read_manifest(toml(
            fmt::format("name = \"a\"\nengine_api = 1\nmax_players = 1\ntick_hz = {}\n", good)));
        EXPECT_TRUE(manifest) << good;
    }
    for (const char* bad : {"30.5", "-1", "4294967296", "nan", "inf", "\"30\""}) {
        auto manifest = read_manifest(toml(
            fmt::format("name = \"a\"\nengine_api = 1\nmax_players = 1\ntick_hz = {}\n", bad)));
        ASSERT_FALSE(manifest) << bad;
        EXPECT_EQ(manifest.error(), (Issues{{"tovlen.toml: tick_hz", "must be a whole number"}}))
            << bad;
    }
}

// Pins the order of the reader's steps, since the comparison is sensitive to order: unknown keys
// are looked for before required ones.
TEST(ManifestReader, IssuesComeInStepOrder) {
    // The unknown key sorts after `name` but is found first.
    auto manifest = read_manifest(toml("zzz = 1\nengine_api = 1\ntick_hz = 1\nmax_players = 1"));
    ASSERT_FALSE(manifest);
    EXPECT_EQ(manifest.error(),
              (Issues{{"tovlen.toml: zzz", "unknown key"}, {"tovlen.toml: name", "missing"}}));
}

// An unquoted TOML date reaches the manifest reader as a string, so it passes where text is
// wanted.
TEST(ManifestReader, ADateTimeNameIsText) {
    auto manifest =
        read_manifest(toml("name = 1979-05-27\nengine_api = 1\ntick_hz = 1\nmax_players = 1"));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->name, "1979-05-27");
}

TEST(ManifestReader, ItemOptionChecks) {
    struct Case {
        std::string row;
        Issues issues;
    };
    // An empty model is accepted, and the hex digits of a trail may mix upper and lower case.
    std::vector<Case> cases = {
        {"model = \"Sword\"", {{"tovlen.toml: items[0].model", "must be a stock model id"}}},
        {"model = \"\"", {}},
        {"trail = \"#12ab9F\"", {}},
        {"trail = \"red\"",
         {{"tovlen.toml: items[0].trail", "must be true, false or \"#rrggbb\""}}},
        {"consume = 1", {{"tovlen.toml: items[0].consume", "must be true or false"}}},
        {"kind = \"weapon\"", {}},
        {"colour = 1", {{"tovlen.toml: items[0].colour", "unknown key"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(problems_of("[[items]]\nid = \"a\"\n" + c.row), c.issues) << c.row;
    }

    ManifestChecks checks;
    // Refuses a move only when its speed is a string, and builds on the path it is given, so the
    // expected issues show which row each call was for.
    checks.check_move = [](const DataValue& move, const std::string& path) -> std::optional<Issue> {
        if (move.find("speed") != nullptr && move.find("speed")->as_string() != nullptr) {
            return Issue{path + ".speed", "must be a number"};
        }
        return std::nullopt;
    };
    // Fires only for a row with extra options; the item below has one because its move is kept
    // there.
    checks.item_row_hooks.push_back([](const DataMap& extra, const std::string& path, Issues& out) {
        if (!extra.empty()) out.push_back({path, "hooked"});
    });
    // The item is written before the action on purpose, so that the expected order can't come from
    // the text.
    auto manifest = read_manifest(
        toml(base_manifest + "[[items]]\nid = \"a\"\nmove = { speed = \"x\" }\n"
                             "[[actions]]\nid = \"dash\"\nmove = { speed = \"y\" }\n"),
        checks);
    ASSERT_FALSE(manifest);
    // Actions are checked before items, and within the item row the move check reports before the
    // hook.
    EXPECT_EQ(manifest.error(), (Issues{{"tovlen.toml: actions[0].move.speed", "must be a number"},
                                        {"tovlen.toml: items[0].move.speed", "must be a number"},
                                        {"tovlen.toml: items[0]", "hooked"}}));
}

}  // namespace
}  // namespace dravo::package
