// The rpg kit's table checks as the settings check runs them (row checks, then the cross-table
// check) and its check of one item's role-playing values.

#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace morva::blocks {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;

// Each case body is appended after these keys, and they have to come first: in TOML a key written
// after a table header belongs to that table, so `tick_hz` after `[blocks.rpg]` would no longer be
// a top-level key.
const std::string head =
    "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";

// The problems of the settings check, printed, or nothing when it passed.
std::vector<std::string> problems(const std::string& body) {
    // The file name given here is the one that the expected problems start with.
    auto value = dravo::package::parse_toml_value("tovlen.toml", head + body);
    EXPECT_TRUE(value) << body;
    auto manifest = dravo::package::read_manifest(*value);
    EXPECT_TRUE(manifest) << body;
    auto checked = check_settings_with_builtin_kits(manifest->blocks, manifest->tables);
    std::vector<std::string> out;
    // A check that passes leaves the list empty, so a case that expects `{}` asserts that the
    // manifest was accepted. Problems keep the order in which the check gave them.
    if (!checked) {
        for (const auto& issue : checked.error()) out.push_back(issue.to_string());
    }
    return out;
}

// This text leaves `[blocks.rpg]` as the open table, so what a case adds next must start with a
// header of its own, such as `[[heroes]]` or `[blocks.rpg.settings]`.
const std::string rpg = "[blocks.rpg]\nversion = \"1\"\n";

// The lists are compared whole, so a missing, extra or reordered problem fails the case. Problems
// within single rows come before those that need another table or the built-in names: in the
// skills case the bad id of row 1 is reported ahead of row 0, whose `attack` is a built-in skill.
TEST(RpgChecks, TableRowsAndReferences) {
    // Three `fox` rows give two duplicates, since the first one holds the id. In a `when` rule "
    // hp< 30 " passes while "hp <30" doesn't, and 256 is too high. In the long case `attack` and
    // `defend` resolve without a [[skills]] row and `shielded` without a [[status]] row. Its party
    // of four names `fox` three times: repeats give no problem of their own but still count
    // against `party_max` 3. The last case shows that a [[status]] row makes `focus` usable by a
    // skill.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {rpg + "[[heroes]]\nid = \"fox\"\n[[heroes]]\nid = \"fox\"\n[[heroes]]\nid = \"fox\"\n"
               "[[heroes]]\nid = \"Owl\"\n[[heroes]]\nid = \"\"\n",
         {"tovlen.toml: heroes[1].id: duplicate hero id \"fox\"",
          "tovlen.toml: heroes[2].id: duplicate hero id \"fox\"",
          "tovlen.toml: heroes[3].id: hero id \"Owl\" must match [a-z0-9_]{1,32}",
          "tovlen.toml: heroes[4].id: hero id \"\" must match [a-z0-9_]{1,32}"}},
        {rpg + "[[skills]]\nid = \"attack\"\n[[skills]]\nid = \"a-b\"\n",
         {"tovlen.toml: skills[1].id: skill id \"a-b\" must match [a-z0-9_]{1,32}",
          "tovlen.toml: skills[0].id: \"attack\" is a built-in skill"}},
        {rpg + "[[troops]]\nid = \"t\"\n[[encounters]]\nid = \"e\"\ntroops = []\n",
         {"tovlen.toml: encounters[0].troops: a encounter needs at least one of troops",
          "tovlen.toml: troops[0].members: a troop needs at least one of members"}},
        {rpg + "[[enemies]]\nid = \"slime\"\nactions = [{ skill = \"attack\", when = \"\" },"
               "{ skill = \"attack\", when = \" hp< 30 \" }, { skill = \"attack\", when = \"hp <30\" },"
               "{ skill = \"attack\", when = \"hp<256\" }]\n",
         {"tovlen.toml: enemies[0].actions[2].when: when \"hp <30\" isn't a rule: \"\", "
          "\"hp<30\", \"hp>50\", \"turn>=3\" or \"every:2\"",
          "tovlen.toml: enemies[0].actions[3].when: when \"hp<256\" isn't a rule: \"\", "
          "\"hp<30\", \"hp>50\", \"turn>=3\" or \"every:2\""}},
        {rpg +
             "[blocks.rpg.settings]\nstart_party = [\"fox\", \"owl\", \"fox\", \"fox\"]\n"
             "party_max = 3\n"
             "[[heroes]]\nid = \"fox\"\nskills = [{ skill = \"attack\" }, { skill = \"zap\" }]\n"
             "[[enemies]]\nid = \"slime\"\nactions = [{ skill = \"bite\" }, { skill = \"defend\" }]\n"
             "[[skills]]\nid = \"bite\"\nstatus = \"focus\"\n[[skills]]\nid = \"shell\"\n"
             "status = \"shielded\"\n"
             "[[troops]]\nid = \"pair\"\nmembers = [{ enemy = \"slime\" }, { enemy = \"bat\" }]\n"
             "[[encounters]]\nid = \"woods\"\ntroops = [{ troop = \"trio\" }]\n",
         {"tovlen.toml: heroes[0].skills[1].skill: learns \"zap\", which no [[skills]] row has",
          "tovlen.toml: skills[0].status: status \"focus\" is neither a battle status (poison, "
          "sleep, stun, might, guard, haste, slow) nor a [[status]] row",
          "tovlen.toml: troops[0].members[1].enemy: has \"bat\", which no [[enemies]] row has",
          "tovlen.toml: encounters[0].troops[0].troop: picks \"trio\", which no [[troops]] row "
          "has",
          "tovlen.toml: blocks.rpg.settings.start_party[1]: starts with \"owl\", which no "
          "[[heroes]] row has",
          "tovlen.toml: blocks.rpg.settings.start_party: more heroes than party_max (3)"}},
        {rpg + "[blocks.health]\nversion = \"1\"\n[blocks.abilities]\nversion = \"1\"\n[[status]]\nid = \"focus\"\nlabel = \"Focus\"\n"
               "[[skills]]\nid = \"bite\"\nstatus = \"focus\"\n",
         {}},
    };
    for (const auto& [body, expected] : cases) {
        // The trace adds the manifest text to a failure, as the cases have no names.
        SCOPED_TRACE(body);
        EXPECT_EQ(problems(body), expected);
    }
}

// Values are checked straight from an `ItemDef`, with no manifest around them. The check gives
// back at most one message, and `nullopt` means that the values are accepted.
TEST(RpgChecks, ItemValues) {
    const auto item = [](DataMap extra) {
        dravo::package::ItemDef def;
        def.id = "thing";
        // The role-playing values travel in the item's `extra` map, which is where the check looks
        // for them.
        def.extra = std::move(extra);
        return check_item_values(def);
    };
    const auto stats = [](std::string key, double n) {
        // `stats` is a map inside the map, so its messages name the path, as in `stats.atk`.
        return DataValue(DataMap{{std::move(key), DataValue(n)}});
    };
    // The limits belong to the range: -9999 is accepted for a stat, 10000 is refused. An item with
    // no values at all passes, and `heal`, `mp` and `price` are checked even when `kind` is left
    // out. The `battle` and `field` flags are refused on a weapon and a key item, and `stats` on a
    // consumable and a key item.
    const std::vector<std::pair<DataMap, std::optional<std::string>>> cases{
        {{}, std::nullopt},
        {{{"kind", DataValue("weapon")}, {"stats", stats("atk", 10000)}},
         "stats.atk must be between -9999 and 9999"},
        {{{"kind", DataValue("weapon")}, {"stats", stats("spd", -9999)}}, std::nullopt},
        {{{"heal", DataValue(100000.0)}}, "heal must be between 0 and 99999"},
        {{{"mp", DataValue(-1.0)}}, "mp must be between 0 and 99999"},
        {{{"price", DataValue(-5.0)}}, "price must be between 0 and 9999999"},
        {{{"skill", DataValue("Fire")}}, "skill \"Fire\" must be a skill id"},
        {{{"kind", DataValue("weapon")}, {"battle", DataValue(true)}},
         "a weapon item isn't used up, so battle and field must be false"},
        {{{"kind", DataValue("key")}, {"field", DataValue(true)}},
         "a key item isn't used up, so battle and field must be false"},
        {{{"kind", DataValue("consumable")}, {"stats", stats("hp", 1)}},
         "only a weapon, armor or accessory has stats"},
        {{{"kind", DataValue("key")}, {"stats", stats("def", 2)}},
         "only a weapon, armor or accessory has stats"},
        {{{"kind", DataValue("armor")}, {"stats", stats("def", 2)}}, std::nullopt},
    };
    for (const auto& [extra, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(expected));
        EXPECT_EQ(item(extra), expected);
    }
}

}  // namespace
}  // namespace morva::blocks
