// The settings check's later steps on small manifests: prunings, table rewrites, quest checks
// and the checks across blocks, each as manifest text and the exact findings in order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/blocks/build/placeable_rows.h"
#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {
namespace {

// These keys have to stay in front of the body: in TOML a key after a table header belongs to that
// table, and the bodies open with headers such as [blocks.npcs].
const std::string head = "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";

// Pins a block at major 1; `settings` holds `key = value` lines of its settings table.
std::string pin(std::string_view block, std::string_view settings = "") {
    // For example, pin("npcs", "floors = true") gives the lines [blocks.npcs], version = "1",
    // [blocks.npcs.settings] and floors = true. The text ends with a newline, so pins and rows can
    // be joined with a plain +.
    std::string text = fmt::format("[blocks.{}]\nversion = \"1\"\n", block);
    // Without settings the table is left out rather than written empty, so the block's defaults
    // apply. TOML refuses a table defined twice, so a body may pin a block only once; a case that
    // needs other settings builds a pin of its own.
    if (!settings.empty()) text += fmt::format("[blocks.{}.settings]\n{}\n", block, settings);
    return text;
}

// Goes from TOML text through the manifest reader to the settings check. The first two steps have
// to succeed for the bodies used here, so a failure there is reported as a broken fixture, with
// the body or the first issue printed. The file name given to the parser starts the path of each
// finding, which is why the expected texts begin with tovlen.toml.
std::expected<ResolvedBlocks, dravo::package::Issues> check(const std::string& body) {
    auto value = dravo::package::parse_toml_value("tovlen.toml", head + body);
    EXPECT_TRUE(value) << body;
    auto manifest = dravo::package::read_manifest(*value);
    EXPECT_TRUE(manifest) << (manifest ? "" : manifest.error().front().to_string());
    return check_block_settings(manifest->blocks, manifest->tables, {});
}

// Problems as "P path: message" lines, or else warnings as "W ..." lines.
std::string findings(const std::string& body) {
    auto result = check(body);
    std::string out;
    // A refused manifest shows its problems alone. A body that earns both a problem and a warning
    // therefore can't be used to test the warning, and an empty result means that the manifest
    // passed with no warning at all.
    if (!result) {
        for (const auto& issue : result.error()) out += "P " + issue.to_string() + "\n";
    } else {
        for (const auto& issue : result->warnings) out += "W " + issue.to_string() + "\n";
    }
    return out;
}

// `body` is the manifest text after `head`. `findings` is compared whole, so the order, the number
// of lines and the newline after the last one all count.
struct Case {
    const char* name;
    std::string body;
    std::string findings;
};

// A mismatch doesn't stop the loop, so one run shows each case that differs, by its name.
void run(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(findings(c.body), c.findings) << c.name;
}

// Both blocks can declare the `Plot` component. When they are pinned together, just one
// declaration may be left, and it is `build` that gives its own up.
TEST(LaterChecks, PlotsAndBuildRegisterOnePlot) {
    auto result = check(pin("inventory") + pin("plots") + pin("build"));
    ASSERT_TRUE(result);
    // Counted over the components of all resolved blocks, so a second `Plot` is found whichever
    // block declares it.
    std::size_t plots = 0;
    for (const BlockConfig& config : result->configs) {
        for (const BlockComponent& component : config.descriptor.components)
            plots += component.name == "Plot" ? 1 : 0;
    }
    EXPECT_EQ(plots, 1u);
    const BlockConfig* build = find_config(result->configs, "build");
    ASSERT_NE(build, nullptr);
    // `Placed` in first place, with two components in all, shows that `build` lost its leading
    // `Plot` and kept the rest.
    ASSERT_EQ(build->descriptor.components.size(), 2u);
    EXPECT_EQ(build->descriptor.components[0].name, "Placed");

    // Without the plots block nothing else declares `Plot`, so `build` has to keep it. This guards
    // against a pruning that drops it every time.
    auto alone = check(pin("inventory") + pin("build"));
    ASSERT_TRUE(alone);
    EXPECT_EQ(find_config(alone->configs, "build")->descriptor.components[0].name, "Plot");
}

// `Ladder` and `Lift` stay only while `floors` is true; the other npcs components always stay.
TEST(LaterChecks, NpcFloorsKeepLadderAndLift) {
    struct FloorCase {
        const char* settings;
        bool kept;
    };
    // The first case leaves the setting out and expects the same as an explicit false, so the
    // pruning has to go by the resolved value and not by whether the key was written.
    const FloorCase cases[] = {{"", false}, {"floors = false", false}, {"floors = true", true}};
    for (const FloorCase& c : cases) {
        auto result = check(pin("health") + pin("npcs", c.settings));
        ASSERT_TRUE(result) << c.settings;
        const BlockConfig* npcs = find_config(result->configs, "npcs");
        ASSERT_NE(npcs, nullptr);
        std::vector<std::string> names;
        for (const BlockComponent& component : npcs->descriptor.components)
            names.push_back(component.name);
        // The vectors are compared in order: pruning must not reorder the components that stay,
        // and the two optional ones come after them.
        std::vector<std::string> want = {"Npc", "Patrol", "Home", "Spawner", "Wave"};
        if (c.kept) want.insert(want.end(), {"Ladder", "Lift"});
        EXPECT_EQ(names, want) << c.settings;
    }
}

TEST(LaterChecks, PlaceableRows) {
    const std::string build = pin("inventory") + pin("build");
    // `extra` lands inside the row, since it follows the row's header. It has to end with a
    // newline, or the next row's header would run on from its last line.
    auto row = [](const char* id, const char* extra = "") {
        return fmt::format("[[placeables]]\nid = \"{}\"\n{}", id, extra);
    };
    // "Dropper v=" takes 10 bytes, so 152 and 150 more make the 162 and 160 of the two lines. 160
    // is the longest line accepted, and 162 is the first length that the column itself cuts.
    const std::string long_line = "Dropper v=" + std::string(152, 'x');  // 162 bytes
    const std::string edge_line = "Dropper v=" + std::string(150, 'x');  // 160 bytes
    // A row stops at its first fault but its component lines are still checked: row "a" has an
    // empty `on` and a bad `rotate` and reports only `on`, while row "c" reports its `rotate` and
    // then both lines. A component line also stops at its first fault. The two "Crate" rows are
    // both reported as bad ids, not the second as a duplicate. For `rotate`, 0 and 180 pass in the
    // first case and 1 is refused in the third.
    const Case cases[] = {
        {"good rows pass",
         build + row("crate", "rotate = 0\ncomponents = [\"Dropper value=5 every=2\"]\n") +
             row("wall", "rotate = 180\non = [\"wall\"]\nunlock = \"walls_1\"\n") +
             row("edge", fmt::format("components = [\"{}\"]\n", edge_line).c_str()),
         ""},
        {"a bad id and its lines; a repeat of it",
         build + row("Crate", "components = [\"dropper value=5\", \"Dropper value\"]\n") +
             row("Crate"),
         "P tovlen.toml: placeables[0]: \"Crate\" is not a placeable id ([a-z0-9_], 1 to 32 "
         "bytes)\n"
         "P tovlen.toml: placeables[0].components[0]: \"dropper value=5\": start with a component "
         "name (Dropper value=5)\n"
         "P tovlen.toml: placeables[0].components[1]: \"value\": write field=value\n"
         "P tovlen.toml: placeables[1]: \"Crate\" is not a placeable id ([a-z0-9_], 1 to 32 "
         "bytes)\n"},
        {"first fault of a row only",
         build + row("a", "on = []\nrotate = 1\n") + row("a") + row("b", "unlock = \"Key\"\n") +
             row("c", "rotate = 1\ncomponents = [\"Gate a=1 a=2\", \"Gate x=\"]\n"),
         "P tovlen.toml: placeables[0]: a: `on` needs a surface (ground, placed, wall)\n"
         "P tovlen.toml: placeables[1]: duplicate placeable id \"a\"\n"
         "P tovlen.toml: placeables[2]: b: \"Key\" is not an unlock id\n"
         "P tovlen.toml: placeables[3]: c: `rotate` 1 can't make a full turn in 180 steps: use 0 "
         "or 2 to 180\n"
         "P tovlen.toml: placeables[3].components[0]: \"a\" is set twice\n"
         "P tovlen.toml: placeables[3].components[1]: \"x=\": write field=value\n"},
    };
    run(cases);
    // A line past the column's 161 bytes is cut to 161 with a warning, then reported.
    auto result =
        check(build + row("long", fmt::format("components = [\"{}\"]\n", long_line).c_str()));
    // After the cut the line has 161 bytes, still one over the limit, so the check refuses it.
    // With a column of just 160 bytes the cut would turn a line that is too long into a valid one.
    // The warning about the cut doesn't appear here, because a refused manifest gives its problems
    // only.
    ASSERT_FALSE(result);
    ASSERT_EQ(result.error().size(), 1u);
    EXPECT_EQ(result.error()[0].to_string(),
              "tovlen.toml: placeables[0].components[0]: longer than 160 bytes");
}

TEST(LaterChecks, PetAndEggRows) {
    // The loot table "basic" holds the item "cat", so a case has to declare a pet "cat" for the
    // entry to be a pet. An egg with the id "basic" can then leave `loot` out: the table of the
    // egg's own id is used.
    const std::string pets = pin("save") + pin("currency") + pin("inventory") + pin("loot") +
                             pin("pets") + "[[loot_entries]]\ntable = \"basic\"\nitem = \"cat\"\n";
    // The message about pet models has a run of 18 spaces before "catalogue". The comparison is
    // exact, so the count matters, and it would be hard to read inside a literal.
    const std::string spaces(18, ' ');
    // The findings of the second case come in passes and not row by row: first the loot name and
    // the ids, with eggs before pets, then models and boosts, and last the lookup of each egg's
    // loot table. "Bad-Loot" is therefore reported twice, once for its spelling and once for
    // having no rows. The boost `luck = "x"` shows up as "luck:?", the text form that the table
    // rewrite gives a value that is no number.
    const Case cases[] = {
        {"good rows pass",
         pets + "[[pets]]\nid = \"cat\"\n[[pets]]\nid = \"fox\"\nmodel = \"poppet_fox\"\n"
                "boost = { coins = 1.5, gems = 1000 }\n"
                "[[eggs]]\nid = \"basic\"\n[[eggs]]\nid = \"gold\"\nloot = \"basic\"\n",
         ""},
        {"ids, models, boosts and loot names",
         pets + "[[pets]]\nid = \"cat\"\n[[pets]]\nid = \"cat\"\nmodel = \"Poppet\"\n"
                "boost = { coins = 1001, luck = \"x\" }\n[[pets]]\nid = \"Big\"\n"
                "[[eggs]]\nid = \"basic\"\nloot = \"Bad-Loot\"\n",
         "P tovlen.toml: eggs[0].loot: name a loot table: [a-z0-9_]{1,32}\n"
         "P tovlen.toml: pets[1].id: duplicate pet \"cat\"\n"
         "P tovlen.toml: pets[2].id: a pet id is [a-z0-9_]{1,32}\n"
         "P tovlen.toml: pets[1].model: \"Poppet\" is not a pet model: name a built-in (cat dog "
         "bunny fox owl dragon slime bee panda unicorn) or a stock 3D" +
             spaces +
             "catalogue id such as \"poppet_cat\"\n"
             "P tovlen.toml: pets[1].boost: \"coins:1001\" is not a boost: write boost = { coins "
             "= 1.1 } (a stat or currency id and a multiplier from 0 to 1000)\n"
             "P tovlen.toml: pets[1].boost: \"luck:?\" is not a boost: write boost = { coins = "
             "1.1 } (a stat or currency id and a multiplier from 0 to 1000)\n"
             "P tovlen.toml: eggs[0].loot: egg \"basic\" hatches from loot table \"Bad-Loot\", "
             "which has no [[loot_entries]] rows\n"},
    };
    run(cases);
    // Entries are in the rewritten form, id and multiplier joined by a colon. Both ends of the
    // range count as valid, 0 and 1000, while 1000.5 and infinity are refused. Blanks around the
    // number are ignored, as in "gems: 0 ", but the id has to be plain lower case and neither side
    // may be missing.
    const std::pair<const char*, std::optional<std::pair<std::string, double>>> boosts[] = {
        {"coins:1.5", std::pair<std::string, double>{"coins", 1.5}},
        {"gems: 0 ", std::pair<std::string, double>{"gems", 0}},
        {"luck:1000", std::pair<std::string, double>{"luck", 1000}},
        {"luck:1000.5", std::nullopt},
        {"luck:-1", std::nullopt},
        {"luck:inf", std::nullopt},
        {"Luck:1", std::nullopt},
        {"luck", std::nullopt},
        {":1", std::nullopt},
        {"luck:", std::nullopt},
    };
    for (const auto& [text, want] : boosts) EXPECT_EQ(parse_boost_entry(text), want) << text;
    // A built-in name is not custom, although it is a valid model too; an id in the catalogue's
    // style is.
    EXPECT_FALSE(is_custom_pet_model("unicorn"));
    EXPECT_TRUE(is_custom_pet_model("poppet_cat"));
}

// The parser gives each value a type from its text alone, without knowing the component's fields.
// Nothing here asks whether a component named `Dropper` or `Gate` exists.
TEST(LaterChecks, ComponentLines) {
    using Fields = std::vector<std::pair<std::string, LineValue>>;
    auto line = [](const char* text) { return parse_component_line(text); };
    EXPECT_EQ(line("Dropper value=5 every=2"),
              (ComponentLine{"Dropper", Fields{{"value", 5.0}, {"every", 2.0}}}));
    // The ideographic space U+3000 separates words just as a plain space does, and blanks at both
    // ends are dropped. "1e3" is read as the number 1000 and "-2.5" as a negative one, "on=true"
    // gives a boolean, and "inf" stays text because only finite numbers are taken as numbers.
    EXPECT_EQ(line("  Paint\u3000color=#ff0000 on=true glow=inf n=-2.5 big=1e3  "),
              (ComponentLine{"Paint", Fields{{"color", std::string("#ff0000")},
                                             {"on", true},
                                             {"glow", std::string("inf")},
                                             {"n", -2.5},
                                             {"big", 1000.0}}}));
    // A name alone is a complete line: the component with no fields set.
    EXPECT_EQ(line("Marker"), (ComponentLine{"Marker", {}}));
    // What the message quotes depends on the fault: the whole line when the component name is
    // missing or malformed, only the word at fault for a bad field, and only the field's name for
    // a repeat. The last line shows that a repeat is found even with another field in between.
    const std::pair<const char*, const char*> faults[] = {
        {"", "\"\": start with a component name (Dropper value=5)"},
        {"   ", "\"   \": start with a component name (Dropper value=5)"},
        {"9Lives n=1", "\"9Lives n=1\": start with a component name (Dropper value=5)"},
        {"Gate =1", "\"=1\": write field=value"},
        {"Gate A=1", "\"A=1\": write field=value"},
        {"Gate a=1 b=2 a=3", "\"a\" is set twice"},
    };
    for (const auto& [text, message] : faults) {
        auto got = line(text);
        ASSERT_FALSE(got) << text;
        EXPECT_EQ(got.error(), message) << text;
    }
}

// In the manifest a pet's boost is a table, but the block's row stores a list of texts. The
// rewrite between the two runs ahead of the row check, and the test looks at it from both sides:
// through a whole check and by a direct call.
TEST(LaterChecks, TableRewrites) {
    auto result =
        check(pin("save") + pin("currency") + pin("inventory") + pin("loot") + pin("pets") +
              "[[pets]]\nid = \"cat\"\nboost = { coins = 2, gems = 3, luck = 1.5 }\n"
              "[[eggs]]\nid = \"basic\"\n"
              "[[loot_entries]]\ntable = \"basic\"\nitem = \"cat\"\n");
    ASSERT_TRUE(result);
    const BlockConfig* pets = find_config(result->configs, "pets");
    ASSERT_NE(pets, nullptr);
    // The indexes pick the first table of the block, its first row and the boost column. Whole
    // numbers are written without a fraction, so 2 becomes "coins:2", while 1.5 keeps its
    // decimals.
    EXPECT_EQ(list_texts(&pets->table_rows[0][0][5]),
              (std::vector<std::string>{"coins:2", "gems:3", "luck:1.5"}));
    // A value that is no number becomes "key:?", which the row check then refuses.
    using dravo::package::DataEntry;
    using dravo::package::DataMap;
    using dravo::package::DataValue;
    // The row is built by hand because a manifest with this boost would be refused, and the
    // rewritten row could then not be looked at.
    DataValue row(
        DataMap{DataEntry{"id", DataValue("cat")},
                DataEntry{"boost", DataValue(DataMap{DataEntry{"coins", DataValue(2.0)},
                                                     DataEntry{"gems", DataValue("x")}})}});
    dravo::package::Issues rewrite_problems;
    rewrite_pet_row(row, "tovlen.toml: pets[0]", rewrite_problems);
    // The rewrite doesn't report the bad value itself. It only leaves a text that can't be parsed
    // as a boost, so the fault is reported once, by the row check.
    EXPECT_TRUE(rewrite_problems.empty());
    const DataValue* boost = row.find("boost");
    // The rewrite changes the row in place: the entry that held a map now holds a list with one
    // text for each key.
    ASSERT_TRUE(boost && boost->as_list());
    ASSERT_EQ(boost->as_list()->size(), 2u);
    EXPECT_EQ(*(*boost->as_list())[1].as_string(), "gems:?");

    // Each forbidden price key gets a finding of its own, with the key in the path, while `price`
    // in the same row is accepted. No other finding follows, since the pet and the loot table that
    // the egg needs are there.
    EXPECT_EQ(
        findings(pin("save") + pin("currency") + pin("inventory") + pin("loot") + pin("pets") +
                 "[[pets]]\nid = \"cat\"\n"
                 "[[eggs]]\nid = \"basic\"\nprice = 5\ncredits = 3\nrobux = 1\n"
                 "[[loot_entries]]\ntable = \"basic\"\nitem = \"cat\"\n"),
        "P tovlen.toml: eggs[0].credits: eggs cost in-game currency only: set `price` in "
        "the currency block's coins. Credits can never buy a random pet; a credit product "
        "may grant coins instead\n"
        "P tovlen.toml: eggs[0].robux: eggs cost in-game currency only: set `price` in the "
        "currency block's coins. Credits can never buy a random pet; a credit product may "
        "grant coins instead\n");
}

// Covers the graph of `requires`, the rewards, and the link between quests and their steps. The
// two kinds of row refer to each other, so a quest without steps and a step without a quest are
// both problems.
TEST(LaterChecks, Quests) {
    const std::string quests = pin("save") + pin("quests");
    // The default counter is a valid one, so a case that is not about counters gets no finding for
    // them.
    auto step = [](const char* quest, const char* counter = "c") {
        return fmt::format("[[quest_steps]]\nquest = \"{}\"\ncounter = \"{}\"\n", quest, counter);
    };
    // A quest is reported only if it can reach itself: in the third case a requires b while b and
    // c require each other, so b and c are named and a is not, and the walk from a has to end
    // although it never returns there. Item rewards are checked for spelling even when the
    // inventory block is missing. They take a fixed count only: "arrow:2-4" is refused here,
    // though `parse_item_spec` accepts such a range. A duplicate quest "a" isn't said to lack
    // steps, since steps are matched by id. Without the quests block its rows are left alone.
    const Case cases[] = {
        {"a quest and its step pass", quests + "[[quests]]\nid = \"a\"\n" + step("a"), ""},
        {"two quests requiring each other",
         quests +
             "[[quests]]\nid = \"a\"\nrequires = [\"b\"]\n[[quests]]\nid = \"b\"\n"
             "requires = [\"a\"]\n" +
             step("a") + step("b"),
         "P tovlen.toml: quests[0].requires: quest \"a\" requires itself through its requires\n"
         "P tovlen.toml: quests[1].requires: quest \"b\" requires itself through its requires\n"},
        {"a leads into a circle it is not on",
         quests +
             "[[quests]]\nid = \"a\"\nrequires = [\"b\"]\n[[quests]]\nid = \"b\"\n"
             "requires = [\"c\"]\n[[quests]]\nid = \"c\"\nrequires = [\"b\"]\n" +
             step("a") + step("b") + step("c"),
         "P tovlen.toml: quests[1].requires: quest \"b\" requires itself through its requires\n"
         "P tovlen.toml: quests[2].requires: quest \"c\" requires itself through its requires\n"},
        {"unknown requirement, no steps, rewards without blocks",
         quests + "[[quests]]\nid = \"a\"\nrequires = [\"zz\"]\nxp = 50\ncurrency = 5\n"
                  "items = [\"arrow:10\", \"arrow:0\", \"arrow:1001\", \"arrow:2-4\", \"Arrow\"]\n",
         "P tovlen.toml: quests[0].requires: requires \"zz\", which no [[quests]] entry has\n"
         "P tovlen.toml: quests[0]: quest \"a\" has no [[quest_steps]]\n"
         "P tovlen.toml: quests[0].xp: a xp reward needs the progression block; add "
         "[blocks.progression]\n"
         "P tovlen.toml: quests[0].currency: a currency reward needs the currency block; add "
         "[blocks.currency]\n"
         "P tovlen.toml: quests[0].items: a items reward needs the inventory block; add "
         "[blocks.inventory]\n"
         "P tovlen.toml: quests[0].items: \"arrow:0\" is not an item reward: \"torch\" or "
         "\"torch:3\" (1 to 1000)\n"
         "P tovlen.toml: quests[0].items: \"arrow:1001\" is not an item reward: \"torch\" or "
         "\"torch:3\" (1 to 1000)\n"
         "P tovlen.toml: quests[0].items: \"arrow:2-4\" is not an item reward: \"torch\" or "
         "\"torch:3\" (1 to 1000)\n"
         "P tovlen.toml: quests[0].items: \"Arrow\" is not an item reward: \"torch\" or "
         "\"torch:3\" (1 to 1000)\n"},
        {"steps of unknown quests and bad counters",
         quests + "[[quests]]\nid = \"a\"\n" + step("a") + step("", "") + step("a", "Bad") +
             step("a", "two words"),
         "P tovlen.toml: quest_steps[1].quest: a step of \"\", which no [[quests]] entry has\n"
         "P tovlen.toml: quest_steps[1].counter: each step needs a counter: [a-z0-9_]{1,32}\n"
         "P tovlen.toml: quest_steps[2].counter: each step needs a counter: [a-z0-9_]{1,32}\n"
         "P tovlen.toml: quest_steps[3].counter: each step needs a counter: [a-z0-9_]{1,32}\n"},
        {"ids twice or not plain",
         quests + "[[quests]]\nid = \"a\"\n[[quests]]\nid = \"a\"\n[[quests]]\nid = \"A b\"\n" +
             step("a"),
         "P tovlen.toml: quests[1].id: duplicate quest id \"a\"\n"
         "P tovlen.toml: quests[2].id: a quest id is [a-z0-9_]{1,32}\n"
         "P tovlen.toml: quests[2]: quest \"A b\" has no [[quest_steps]]\n"},
        {"no quests block, no quest check", "[[quests]]\nid = \"a\"\nrequires = [\"zz\"]\n", ""},
    };
    run(cases);
}

// For npcs, an outfit or weapon that can't be found is only a warning, since the npc still spawns.
// For abilities, a missing status, weapon or loadout entry refuses the manifest.
TEST(LaterChecks, NpcsAndAbilities) {
    // The empty outfit comes first on purpose: "pirate" has to be reported at index 1, its place
    // in the list as written, and not at its place among the names that are filled in.
    const std::string npcs = pin("health") + pin("npcs", "outfits = [\"\", \"pirate\"]");
    const std::string abilities =
        pin("health") + pin("abilities", "loadout = [\"dash\", \"nope\"]");
    // In the abilities case "bow" is listed, but as hitscan, so it doesn't serve a projectile
    // ability. "bolt" is listed twice, once as projectile, and that entry is enough for the
    // ability of that id, which names no weapon. The ability "heal" names the unknown weapon
    // "snow" without a finding, because only projectile abilities have their weapon checked.
    // "shielded" passes with no [[status]] row, whereas "burning" needs one; the last case adds a
    // row for "burn" and is left with only the weapon problem.
    const Case cases[] = {
        {"an empty outfit is skipped, an unknown one warns", npcs,
         "W tovlen.toml: blocks.npcs.settings.outfits[1]: no outfit preset \"pirate\"; it spawns "
         "as the default Zib (zombie, skeleton, brute, guard, knight, merchant, villager, "
         "wizard, chef, robot)\n"},
        {"an npc weapon without the weapons block",
         pin("health") + pin("npcs", "weapons = [\"sword\"]"),
         "W tovlen.toml: blocks.npcs.settings.weapons[0]: weapon \"sword\" needs the weapons "
         "block; add [blocks.weapons]\n"},
        {"an npc weapon the weapons block lacks, with the press warning",
         pin("health") + pin("npcs", "weapons = [\"\", \"sword\"]") +
             pin("weapons", "weapons = []"),
         "W tovlen.toml: blocks.npcs.settings.weapons[1]: the weapons block lists no \"sword\" "
         "(); this kind spawns unarmed\n"},
        {"abilities: statuses, projectile weapons and the loadout",
         abilities +
             pin("weapons",
                 "weapons = [\"bolt\", \"bow\", \"bolt\"]\n"
                 "kinds = [\"projectile\", \"hitscan\", \"hitscan\"]") +
             "[[abilities]]\nid = \"dash\"\neffect = \"shielded\"\n"
             "[[abilities]]\nid = \"bolt\"\nkind = \"projectile\"\neffect = \"burning\"\n"
             "[[abilities]]\nid = \"fire\"\nkind = \"projectile\"\nweapon = \"bow\"\n"
             "[[abilities]]\nid = \"ice\"\nkind = \"projectile\"\nweapon = \"snow\"\n"
             "[[abilities]]\nid = \"heal\"\nkind = \"heal\"\nweapon = \"snow\"\n",
         "P tovlen.toml: abilities[1].effect: no status \"burning\"; add a [[status]] row with "
         "that id\n"
         "P tovlen.toml: abilities[2].weapon: fire: the weapons block lists no projectile "
         "weapon \"bow\"\n"
         "P tovlen.toml: abilities[3].weapon: ice: the weapons block lists no projectile weapon "
         "\"snow\"\n"
         "P tovlen.toml: blocks.abilities.settings.loadout[1]: no ability \"nope\"; add an "
         "[[abilities]] row with that id\n"},
        {"a projectile ability without the weapons block, a status row",
         pin("health") + pin("abilities") +
             "[[abilities]]\nid = \"bolt\"\nkind = \"projectile\"\neffect = \"burn\"\n"
             "[[status]]\nid = \"burn\"\n",
         "P tovlen.toml: abilities[0].weapon: bolt: a projectile ability needs the weapons "
         "block; add [blocks.weapons]\n"},
    };
    run(cases);
}

// Beyond the form of a single step, these cases test what a step refers to: its tutorial, and the
// blocks, events and menus named by its condition and pointer.
TEST(LaterChecks, Tutorials) {
    const std::string tutorial = pin("tutorial");
    auto step = [](const char* tutorial, const char* text, const char* until,
                   const char* point = "") {
        // The arguments become TOML strings, so escapes are read a second time: " \\t" in a case
        // reaches the parser as a blank and \t, and turns into a text of a space and a tab, which
        // counts as empty. An empty `point` means that the step has no pointer.
        return fmt::format(
            "[[tutorial_steps]]\ntutorial = \"{}\"\ntext = \"{}\"\nuntil = \"{}\"\npoint = "
            "\"{}\"\n",
            tutorial, text, until, point);
    };
    // A step's owner and text are checked apart from its pointer and condition, so the step of
    // "other" gives three findings. An event is looked up in the blocks the game has: "shop" isn't
    // loaded, chat is loaded but has no "Mesage", and the tutorial's own events are refused
    // because a step would wait on the tutorial itself. Of the last step, which has a bad pointer
    // and a bad condition, only the pointer is reported. Eight steps are one too many and none is
    // too few. The blanks around "tour" are trimmed before the lookup.
    const Case cases[] = {
        {"a tutorial of one step passes",
         tutorial + "[[tutorial]]\nid = \"intro\"\n" + step("intro", "Jump", "action:jump"), ""},
        {"owner and text report apart from the parse",
         tutorial + "[[tutorial]]\nid = \"intro\"\n" + step("intro", "Go", "seconds:2") +
             step("other", " \\t", "seconds:0"),
         "P tovlen.toml: tutorial_steps[1].tutorial: tutorial \"other\" has no [[tutorial]] "
         "entry\n"
         "P tovlen.toml: tutorial_steps[1].text: a step needs text\n"
         "P tovlen.toml: tutorial_steps[1].until: \"seconds:0\" needs 0 to 3600 seconds\n"},
        {"conditions on blocks the game lacks",
         tutorial + pin("chat") + "[[tutorial]]\nid = \"intro\"\n" +
             step("intro", "a", "zone:hill") + step("intro", "b", "equip:sword", "item:sword") +
             step("intro", "c", "event:tutorial.Finished") +
             step("intro", "d", "event:shop.Bought") + step("intro", "e", "event:chat.Mesage") +
             step("intro", "f", "menu:") + step("intro", "g", "script:x", "position:1,2"),
         "P tovlen.toml: tutorial_steps[0].until: a zone condition needs the zone block; add "
         "[blocks.zone]\n"
         "P tovlen.toml: tutorial_steps[1].until: an equip condition needs the inventory block; "
         "add [blocks.inventory]\n"
         "P tovlen.toml: tutorial_steps[1].point: an item pointer needs the inventory block\n"
         "P tovlen.toml: tutorial_steps[2].until: \"event:tutorial.Finished\" would wait on the "
         "tutorial itself\n"
         "P tovlen.toml: tutorial_steps[3].until: no loaded block \"shop\"; add [blocks.shop]\n"
         "P tovlen.toml: tutorial_steps[4].until: the chat block has no event \"Mesage\"; it "
         "has Message, System, MuteChanged\n"
         "P tovlen.toml: tutorial_steps[5].until: \"\" is no menu kind; use inventory, shop, "
         "crafting, choice, dialog, list, confirm, panel\n"
         "P tovlen.toml: tutorial_steps[6].point: \"position:1,2\" needs x,y,z numbers\n"},
        {"step counts and auto",
         pin("tutorial", "auto = \" tour \"") +
             "[[tutorial]]\nid = \"a\"\n[[tutorial]]\nid = "
             "\"b\"\n" +
             step("b", "1", "script") + step("b", "2", "script") + step("b", "3", "script") +
             step("b", "4", "script") + step("b", "5", "script") + step("b", "6", "script") +
             step("b", "7", "script") + step("b", "8", "script"),
         "P tovlen.toml: tutorial[0]: tutorial \"a\" has 0 steps; give it 1 to 7\n"
         "P tovlen.toml: tutorial[1]: tutorial \"b\" has 8 steps; give it 1 to 7\n"
         "P tovlen.toml: blocks.tutorial.settings.auto: auto names \"tour\", which no "
         "[[tutorial]] entry has\n"},
        {"tutorial ids are plain and once each",
         tutorial +
             "[[tutorial]]\nid = \"a\"\n[[tutorial]]\nid = \"a\"\n[[tutorial]]\nid = "
             "\"B\"\n" +
             step("a", "x", "script"),
         "P tovlen.toml: tutorial[1].id: duplicate tutorial id \"a\"\n"
         "P tovlen.toml: tutorial[2].id: a tutorial id is [a-z0-9_]{1,32}\n"
         "P tovlen.toml: tutorial[2]: tutorial \"B\" has 0 steps; give it 1 to 7\n"},
    };
    run(cases);
}

// These are rules that span blocks: what commerce sells for credits must not end up as a random
// pet, in a trade, or in a currency that players can trade. Each needs the settings or rows of at
// least two blocks.
TEST(LaterChecks, PetsTradingAndPurchases) {
    // Two combat pets are declared so that the second case can show one warning for the whole
    // table, not one for each pet. The first case adds problems, so the same warning can't be seen
    // there.
    const std::string pets = pin("save") + pin("currency") + pin("inventory") + pin("loot") +
                             pin("pets") +
                             "[[pets]]\nid = \"cat\"\ncombat = true\n"
                             "[[pets]]\nid = \"dog\"\ncombat = true\n";
    // Egg "basic" is refused because a product has its id; the product "gold" matches only a loot
    // table and is fine. Table "odd" breaks three rules and gives three findings. In the trading
    // case `grants` is shorter than `products`: "plain" has no entry and is reported, while "vip"
    // has an empty one but is a pass and is not. In the currency case product "a" grants gems
    // alone and passes, "b" also grants an item, and "c" grants a tradeable currency. An empty
    // `price_currency`, as on "door", is not looked up.
    const Case cases[] = {
        {"eggs: credits, entries and odds; one combat warning without health",
         pets + pin("commerce", "products = [\"gold\", \"basic\"]\ngrants = [\"x\", \"y\"]") +
             "[[eggs]]\nid = \"basic\"\nloot = \"gold\"\n"
             "[[eggs]]\nid = \"rare\"\n"
             "[[eggs]]\nid = \"odd\"\n"
             "[[loot]]\nid = \"odd\"\nrolls = 2\n"
             "[[loot_entries]]\ntable = \"gold\"\nitem = \"cat\"\n"
             "[[loot_entries]]\ntable = \"odd\"\nitem = \"\"\n"
             "[[loot_entries]]\ntable = \"odd\"\nitem = \"sword\"\n",
         "P tovlen.toml: eggs[0].id: \"basic\" is sold for credits by the commerce block; "
         "credits can never buy an egg (a random pet). Sell coins, and price the egg in coins\n"
         "P tovlen.toml: eggs[1].loot: egg \"rare\" hatches from loot table \"rare\", which has "
         "no [[loot_entries]] rows\n"
         "P tovlen.toml: eggs[2].loot: loot table \"odd\" has a nothing entry; an egg always "
         "hatches a pet\n"
         "P tovlen.toml: eggs[2].loot: loot table \"odd\" gives \"sword\", not a pet\n"
         "P tovlen.toml: eggs[2].loot: loot table \"odd\" hatches one pet: rolls = 1 and no "
         "guaranteed items\n"},
        {"combat pets without health warn once", pets,
         "W tovlen.toml: pets: combat pets need the health block to fight; without it they only "
         "follow\n"},
        {"trading ids, credit items, pets and silent products",
         pin("inventory") +
             pin("trading",
                 "tradable = [\"gem\", \"Bad\"]\nlocked = [\"gem\", \"x-y\"]\n"
                 "pets = true") +
             pin("commerce",
                 "products = [\"vip\", \"pack\", \"plain\"]\n"
                 "kinds = [\"pass\", \"\", \"\"]\ngrants = [\"\", \"gem\"]"),
         "P tovlen.toml: blocks.trading.tradable: \"Bad\" is not an item id ([a-z0-9_], 1 to 32 "
         "bytes)\n"
         "P tovlen.toml: blocks.trading.locked: \"x-y\" is not an item id ([a-z0-9_], 1 to 32 "
         "bytes)\n"
         "P tovlen.toml: blocks.trading.tradable: \"gem\" is bought with credits (commerce), and "
         "things bought with credits can't be traded\n"
         "P tovlen.toml: blocks.trading.pets: pets = true trades the pets block's pets: add "
         "[blocks.pets]\n"
         "P tovlen.toml: blocks.commerce.grants: commerce product \"plain\" gives nothing the "
         "trading block can see: set what it gives in `grants`, so it stays out of trades\n"},
        {"granted currencies and placeable prices",
         pin("currency") + pin("inventory") + pin("build") +
             pin("commerce",
                 "products = [\"a\", \"b\", \"c\", \"d\"]\n"
                 "grants = [\"\", \"sword\", \"\", \"\"]\n"
                 "grants_currency = [\"gems\", \"gems\", \"ruby\", \"\"]") +
             "[[currencies]]\nid = \"gems\"\n[[currencies]]\nid = \"ruby\"\ntradeable = true\n"
             "[[placeables]]\nid = \"wall\"\nprice_currency = \"gold\"\n"
             "[[placeables]]\nid = \"door\"\nprice_currency = \"\"\n",
         "P tovlen.toml: blocks.commerce.settings.grants_currency[1]: product 1 grants an item "
         "and \"gems\": pick one\n"
         "P tovlen.toml: blocks.commerce.settings.grants_currency[2]: \"ruby\" is bought with "
         "credits, so it can't be `tradeable`\n"
         "P tovlen.toml: placeables[0].price_currency: \"gold\" is not a declared currency (the "
         "game declares gems, ruby)\n"},
        {"without the currency block nothing is declared",
         pin("commerce", "products = [\"a\"]\ngrants_currency = [\"gems\"]"),
         "P tovlen.toml: blocks.commerce.settings.grants_currency[0]: \"gems\" is not a declared "
         "currency (the game declares no [[currencies]])\n"},
    };
    run(cases);
}

// Lobby and rounds both want to decide when a round starts, and several blocks react to the same
// primary press. The check settles the first by changing a setting and only warns about the
// second.
TEST(LaterChecks, LobbyAndPrimaryPress) {
    const std::string lobby = pin("rounds") + pin("lobby");
    // "ctf" stands twice in the map's list and is reported twice, since each entry is checked by
    // itself. Without the teams block a mode gets one warning however many teams it names; with
    // it, each unknown team gets its own. The press warning needs at least two blocks that fire:
    // tagger alone passes, and `as_items = true` takes weapons out of the count, which leaves
    // inventory alone. The path names the first of the blocks in the list.
    const Case cases[] = {
        {"auto_start asked for", pin("rounds", "auto_start = true") + pin("lobby"),
         "W tovlen.toml: blocks.rounds.settings.auto_start: the lobby starts rounds; auto_start "
         "is off\n"},
        {"map modes and mode teams",
         lobby + "[[maps]]\nid = \"m\"\nmodes = [\"ffa\", \"ctf\", \"ctf\"]\n"
                 "[[modes]]\nid = \"ffa\"\nteams = [\"red\", \"blue\"]\n",
         "P tovlen.toml: maps[0].modes: no [[modes]] row has the id \"ctf\"\n"
         "P tovlen.toml: maps[0].modes: no [[modes]] row has the id \"ctf\"\n"},
        {"mode teams without the teams block warn once",
         lobby + "[[modes]]\nid = \"ffa\"\nteams = [\"red\", \"blue\"]\n",
         "W tovlen.toml: modes[0].teams: team modes need the teams block\n"},
        {"mode teams the teams block does not name",
         lobby + pin("teams") + "[[modes]]\nid = \"ffa\"\nteams = [\"red\", \"gold\", \"jade\"]\n",
         "W tovlen.toml: modes[0].teams: the teams block has no team \"gold\"\n"
         "W tovlen.toml: modes[0].teams: the teams block has no team \"jade\"\n"},
        {"inventory and weapons as items",
         pin("health") + pin("inventory") + pin("weapons", "as_items = true"), ""},
        {"inventory and weapons", pin("health") + pin("inventory") + pin("weapons"),
         "W tovlen.toml: blocks.inventory: inventory and weapons all fire on a primary press; a "
         "press gives each block's events\n"},
        {"inventory, tagger and weapons",
         pin("health") + pin("inventory") + pin("weapons") + pin("teams") + pin("tagger"),
         "W tovlen.toml: blocks.inventory: inventory and tagger and weapons all fire on a "
         "primary press; a press gives each block's events\n"},
        {"tagger alone", pin("teams") + pin("tagger"), ""},
    };
    run(cases);

    // With the lobby pinned the resolved value is false whether the key is missing, true or false.
    // The warning is for games that asked for it: the `lobby` cases above leave the key out and
    // get none. Index 4 is the place of `auto_start` among the settings of rounds, so it has to
    // follow a change in their order.
    for (const char* settings : {"", "auto_start = true", "auto_start = false"}) {
        auto result = check(pin("rounds", settings) + pin("lobby"));
        ASSERT_TRUE(result);
        EXPECT_EQ(find_config(result->configs, "rounds")->settings[4], Value::boolean(false))
            << settings;
    }
    // Without the lobby the written value is kept.
    auto alone = check(pin("rounds", "auto_start = false"));
    ASSERT_TRUE(alone);
    EXPECT_EQ(find_config(alone->configs, "rounds")->settings[4], Value::boolean(false));
    // The default is true, which proves that the false seen above for a missing key came from the
    // lobby and not from the default.
    auto defaulted = check(pin("rounds"));
    ASSERT_TRUE(defaulted);
    EXPECT_EQ(find_config(defaulted->configs, "rounds")->settings[4], Value::boolean(true));
}

// Faults in emotes and animations are warnings throughout, so a game with a broken clip still
// passes the check.
TEST(LaterChecks, Emotes) {
    // Without `extra` a key names only its animation and takes the defaults for its time, part and
    // position, which make a valid key.
    auto key = [](const char* animation, const char* extra = "") {
        return fmt::format("[[animation_keys]]\nanimation = \"{}\"\n{}", animation, extra);
    };
    // The index in a path counts rows of one table only, even when the tables alternate in the
    // text: "reach" comes after a key row and is still animations[2]. "spin" lasts 2 seconds, so
    // its key at 3 is outside the clip. "reach" gives no part for its key and the message calls it
    // a root key; its 2 m offset is past the limit of 1 m. In the wheel, "wave" passes as a stock
    // emote and "hop" as a declared animation, and only "fly" is neither.
    const Case cases[] = {
        {"an animation with a key passes",
         pin("emotes") + "[[animations]]\nid = \"hop\"\n" + key("hop"), ""},
        {"ids: plain, once, not stock; keys and validity still checked",
         pin("emotes", "wheel = [\"wave\", \"hop\", \"fly\"]") +
             "[[animations]]\nid = \"hop\"\n[[animations]]\nid = \"hop\"\n"
             "[[animations]]\nid = \"sit\"\n[[animations]]\nid = \"Bad\"\n"
             "[[animations]]\nid = \"one_hand\"\n[[animations]]\nid = \"spin\"\n"
             "seconds = 2\n" +
             key("hop") + key("sit") + key("Bad") + key("spin", "t = 3\npart = \"head\"\n") +
             key("ghost"),
         "W tovlen.toml: animations[1].id: duplicate animation id \"hop\"\n"
         "W tovlen.toml: animations[2].id: \"sit\" is a stock animation; give yours another "
         "id\n"
         "W tovlen.toml: animations[3].id: an animation id is [a-z0-9_]{1,32}\n"
         "W tovlen.toml: animations[5]: animation \"spin\": a head key's t is outside 0..2\n"
         "W tovlen.toml: animation_keys[4].animation: animation \"ghost\" has no [[animations]] "
         "entry\n"
         "W tovlen.toml: blocks.emotes.settings.wheel[2]: \"fly\" is neither a stock emote nor "
         "one of your animations\n"},
        {"an animation without keys, a zero-length clip, a key too far",
         pin("emotes") +
             "[[animations]]\nid = \"nod\"\n[[animations]]\nid = \"blink\"\n"
             "seconds = 0\n" +
             key("blink") + "[[animations]]\nid = \"reach\"\n" + key("reach", "pos = [0, 2, 0]\n"),
         "W tovlen.toml: animations[0]: animation \"nod\" has no [[animation_keys]]\n"
         "W tovlen.toml: animations[1]: animation \"blink\": an animation lasts more than 0 and "
         "at most 10 seconds\n"
         "W tovlen.toml: animations[2]: animation \"reach\": a root key's pos is outside ±1 m\n"},
    };
    run(cases);
}

TEST(LaterChecks, ItemSpecs) {
    // `want` is empty for a text that has to be refused.
    struct Spec {
        const char* text;
        std::optional<ItemSpec> want;
    };
    // A missing count means 1, and a single count sets both ends, so "torch:3" gives 3 to 3.
    // Counts run from 1 to 1000, and a range has to rise: "torch:4-2" is refused, not swapped. The
    // count takes digits only, so a blank or a plus sign spoils it, unlike a pet boost, where
    // blanks around the number are ignored.
    const Spec cases[] = {
        {"torch", ItemSpec{"torch", 1, 1}},
        {"torch:3", ItemSpec{"torch", 3, 3}},
        {"torch:2-4", ItemSpec{"torch", 2, 4}},
        {"torch:1000", ItemSpec{"torch", 1000, 1000}},
        {"torch:0", std::nullopt},
        {"torch:1001", std::nullopt},
        {"torch:4-2", std::nullopt},
        {"Torch", std::nullopt},
        {"torch:", std::nullopt},
        {":3", std::nullopt},
        {"torch:3-", std::nullopt},
        {"torch: 3", std::nullopt},
        {"torch:+3", std::nullopt},
        {"torch:2-4-6", std::nullopt},
    };
    for (const Spec& c : cases) {
        auto got = parse_item_spec(c.text);
        // This has to stop the test on a mismatch: the lines below read the parsed spec, which
        // exists only if parsing succeeded as expected.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
        // A refusal that was expected is complete here, with no fields to compare.
        if (!got) continue;
        EXPECT_EQ(got->id, c.want->id) << c.text;
        EXPECT_EQ(got->min, c.want->min) << c.text;
        EXPECT_EQ(got->max, c.want->max) << c.text;
    }
}

// Tests the text form of one step alone, with no manifest and no other blocks: "event:shop.a.b" is
// fine here although no shop is loaded. The pointer is read before the condition and the first
// fault ends the parse, so "arrow:x" with an empty `until` reports only the pointer. A word
// without its colon, such as "action", gets the same message as "action:". For seconds, 3600 is
// the last value accepted.
TEST(LaterChecks, TutorialStepGrammar) {
    // point, until -> "ok" or "field: message".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {" region : minimap ", "action:jump", "ok"},
        {"action", "script", "point: \"action:\" needs a name after the colon"},
        {"action:", "script", "point: \"action:\" needs a name after the colon"},
        {"position: 1, -2.5 ,3", "script", "ok"},
        {"position:1,2,3,4", "script", "point: \"position:1,2,3,4\" needs x,y,z numbers"},
        {"position:1,,3", "script", "point: \"position:1,,3\" needs x,y,z numbers"},
        {"position:1,2,200000", "script", "point: \"position:1,2,200000\" needs x,y,z numbers"},
        {"region:sky", "script",
         "point: \"sky\" is no region; use status, objective, currency or minimap"},
        {"arrow:x", "script",
         "point: \"arrow\" is no pointer; use action, item, region, entity, position or "
         "menu_item"},
        {"arrow:x", "",
         "point: \"arrow\" is no pointer; use action, item, region, entity, "
         "position or menu_item"},
        {"", "", "until: every step needs an `until`"},
        {"", "seconds:3600", "ok"},
        {"", "seconds:3601", "until: \"seconds:3601\" needs 0 to 3600 seconds"},
        {"", "script:x",
         "until: \"script\" is no condition; use action, zone, event, menu, equip, seconds or "
         "script"},
        {"", "event:shop.a.b", "ok"},
        {"", "event:.Bought", "until: \"event:.Bought\" needs <block>.<Event>"},
        {"", "event:shop.", "until: \"event:shop.\" needs <block>.<Event>"},
        {"", "menu:shop", "ok"},
        {"", "wait:5",
         "until: \"wait\" is no condition; use action, zone, event, menu, equip, seconds or "
         "script"},
    };
    for (const auto& [point, until, want] : cases) {
        // The values stand in the order of the row's columns, with `point` fourth and `until`
        // fifth, because `read_record` gets a plain list without names. The tutorial and text are
        // filled in but play no part in these results.
        const ValueList row = {Value::string("t"),   Value::string("x"),   Value::string(""),
                               Value::string(point), Value::string(until), Value::number(0)};
        auto step = read_tutorial_step(read_record<TutorialStepRow>(row));
        // The error keeps the field apart from the message, which lets the settings check put it
        // in the path, as in tutorial_steps[6].point.
        const std::string got = step ? "ok" : step.error().field + ": " + step.error().message;
        EXPECT_EQ(got, want) << point << " / " << until;
    }
    // The table above only tells whether a step parses; this row looks at the parts it is split
    // into.
    const ValueList row = {Value::string("t"), Value::string("x"), Value::string(""),
                           Value::string("position:1,2,3"), Value::string("event:shop.a.b")};
    auto step = read_tutorial_step(read_record<TutorialStepRow>(row));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->point.position, (std::array<float, 3>{1, 2, 3}));
    // The event text is split at its first dot, so "shop.a.b" gives the block "shop" and the event
    // "a.b". A split at the last dot would look for a block called "shop.a".
    EXPECT_EQ(step->until.block, "shop");
    EXPECT_EQ(step->until.event, "a.b");
}

}  // namespace
}  // namespace morva::blocks
