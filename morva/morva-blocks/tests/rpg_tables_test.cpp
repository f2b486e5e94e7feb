// The rpg block's database tables as a game's manifest fills them: rows that leave columns out
// get the declared defaults (record columns field by field), and each table takes at most its
// row limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-blocks/tests/declaration_text.h"

namespace morva::blocks {
namespace {

// The text ends inside `[blocks.rpg]`, so a body has to open with a table header; a bare key would
// be read as a key of that block.
const std::string head =
    "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n"
    "[blocks.rpg]\nversion = \"1\"\n";

// Parsing and reading must succeed, but the outcome of the settings check goes back to the caller
// untouched, because the row limit test needs the failure as well as the success.
std::expected<ResolvedBlocks, dravo::package::Issues> check(const std::string& body) {
    auto value = dravo::package::parse_toml_value("tovlen.toml", head + body);
    EXPECT_TRUE(value) << body;
    auto manifest = dravo::package::read_manifest(*value);
    EXPECT_TRUE(manifest) << body;
    return check_settings_with_builtin_kits(manifest->blocks, manifest->tables);
}

// Each resolved row of the named rpg table as its column values in column order.
std::vector<std::string> rows_of(const ResolvedBlocks& resolved, std::string_view table) {
    for (const BlockConfig& config : resolved.configs) {
        if (config.descriptor.name != "rpg") continue;
        // `tables` and `table_rows` run in parallel: the rows at index `t` belong to the
        // declaration at index `t`.
        for (std::size_t t = 0; t < config.descriptor.tables.size(); ++t) {
            const TableDecl& decl = config.descriptor.tables[t];
            if (decl.name != table) continue;
            std::vector<std::string> out;
            for (const ValueList& row : config.table_rows.at(t)) {
                std::string line;
                // Values are matched to column names by position. `at` throws if a row has more
                // values than declared columns, and a shorter row shows up as missing columns in
                // the text compared by the test.
                for (std::size_t i = 0; i < row.size(); ++i) {
                    // Columns are joined by single spaces, as in `level=1 hp=30`. The declared
                    // type is passed along with the value so that it can be written out by type.
                    line += (i ? " " : "") + decl.fields.at(i).name + "=" +
                            testing::value_text(row[i], decl.fields.at(i).type);
                }
                out.push_back(line);
            }
            // A table that is found but has no rows gives an empty list without a failure; just an
            // unknown table name reaches the failure below.
            return out;
        }
    }
    ADD_FAILURE() << "no rpg table " << table;
    return {};
}

// The rows set as little as possible, so nearly all of the expected text is declared defaults.
// Changing a default, adding a column or moving one changes these strings.
TEST(RpgTables, RowsGetTheDeclaredDefaultsColumnByColumnAndFieldByField) {
    auto resolved = check(
        "[[heroes]]\nid = \"fox\"\n"
        "[[heroes]]\nid = \"owl\"\ngrowth = { hp = 9 }\nskills = [{ skill = \"slash\" }]\n"
        "equip = { armor = \"vest\" }\n"
        "[[enemies]]\nid = \"slime\"\ndrops = [{ item = \"gel\" }]\n"
        "actions = [{ skill = \"slash\" }]\n"
        "[[skills]]\nid = \"slash\"\n"
        "[[troops]]\nid = \"pair\"\nmembers = [{ enemy = \"slime\" }, { enemy = \"slime\", x = 1 "
        "}]\n"
        "[[encounters]]\nid = \"forest\"\ntroops = [{ troop = \"pair\" }]\n");
    // The message is built only when the assertion fails, so `error()` isn't touched on a
    // successful result.
    ASSERT_TRUE(resolved) << resolved.error().front().to_string();
    EXPECT_TRUE(resolved->warnings.empty());
    // A partly given record keeps the defaults of its other fields: `growth = { hp = 9 }` turns
    // [5, 1, 2, 1, 1, 1] into [9, 1, 2, 1, 1, 1], and `equip` with just an armor keeps its two
    // other slots empty. Records inside a list are filled too, so the skill `slash` gets its
    // leading 1.
    EXPECT_EQ(
        rows_of(*resolved, "heroes"),
        (std::vector<std::string>{
            "id=\"fox\" name=\"\" sprite=\"\" portrait=\"\" level=1 hp=30 mp=0 atk=10 def=5 "
            "mag=5 spd=5 growth=[5, 1, 2, 1, 1, 1] curve=1 skills=[] equip=[\"\", \"\", \"\"]",
            "id=\"owl\" name=\"\" sprite=\"\" portrait=\"\" level=1 hp=30 mp=0 atk=10 def=5 "
            "mag=5 spd=5 growth=[9, 1, 2, 1, 1, 1] curve=1 skills=[[1, \"slash\"]] "
            "equip=[\"\", \"vest\", \"\"]"}));
    // The drop names only its item and gets 1 as its second field; the action names only its skill
    // and gets 1 and an empty rule.
    EXPECT_EQ(rows_of(*resolved, "enemies"),
              (std::vector<std::string>{
                  "id=\"slime\" name=\"\" battle_sprite=\"\" hp=20 mp=0 atk=8 def=4 mag=4 spd=4 "
                  "xp=0 gold=0 drops=[[\"gel\", 1]] actions=[[\"slash\", 1, \"\"]] weak=[] "
                  "resist=[]"}));
    EXPECT_EQ(rows_of(*resolved, "skills"),
              (std::vector<std::string>{
                  "id=\"slash\" name=\"\" description=\"\" target=\"enemy\" cost=0 power=10 "
                  "kind=\"physical\" element=\"\" status=\"\" chance=100 turns=3 revive=false "
                  "effect=\"\" hook=\"\""}));
    // The two members name the same enemy, which is allowed. The first leaves `x` out and gets 0,
    // the second keeps its 1.
    EXPECT_EQ(rows_of(*resolved, "troops"),
              (std::vector<std::string>{
                  "id=\"pair\" members=[[\"slime\", 0], [\"slime\", 1]] background=\"\""}));
    EXPECT_EQ(rows_of(*resolved, "encounters"),
              (std::vector<std::string>{"id=\"forest\" troops=[[\"pair\", 1]] steps=0"}));
}

// Each table is filled to its limit, which must resolve, and then given one row more, which must
// fail with that single problem.
TEST(RpgTables, EachTableTakesAtMostItsRowLimit) {
    // Troops and encounters name at least one row of the table they draw from.
    const std::string enemy = "[[enemies]]\nid = \"e\"\n";
    // This troop draws on the enemy `e`, so a body that uses it must hold the enemy row too.
    const std::string troop = "[[troops]]\nid = \"t\"\nmembers = [{ enemy = \"e\" }]\n";
    struct Case {
        const char* table;
        std::size_t limit;
        // `row_tail` is added to each generated row after its id, for tables where an id alone
        // isn't a valid row. `others` is written once, ahead of the rows, and holds the rows they
        // refer to.
        std::string row_tail;
        std::string others;
    };
    const Case cases[] = {{"heroes", 64, "", ""},
                          {"enemies", 256, "", ""},
                          {"skills", 256, "", ""},
                          {"troops", 256, "members = [{ enemy = \"e\" }]\n", enemy},
                          {"encounters", 64, "troops = [{ troop = \"t\" }]\n", enemy + troop}};
    for (const Case& c : cases) {
        const auto rows = [&](std::size_t n) {
            std::string body = c.others;
            for (std::size_t i = 0; i < n; ++i) {
                // The ids `r0`, `r1` and so on are distinct and well formed, so the number of rows
                // is the one thing that can be refused.
                body += "[[" + std::string(c.table) + "]]\nid = \"r" + std::to_string(i) + "\"\n" +
                        c.row_tail;
            }
            return body;
        };
        auto full = check(rows(c.limit));
        ASSERT_TRUE(full) << c.table << ": " << full.error().front().to_string();
        EXPECT_EQ(rows_of(*full, c.table).size(), c.limit) << c.table;
        auto over = check(rows(c.limit + 1));
        ASSERT_FALSE(over) << c.table;
        // Comparing the whole list proves that the surplus row causes no second problem. For
        // heroes the message reads "65 rows; [[heroes]] takes at most 64".
        EXPECT_EQ(over.error(),
                  (dravo::package::Issues{{std::string("tovlen.toml: ") + c.table,
                                           std::to_string(c.limit + 1) + " rows; [[" + c.table +
                                               "]] takes at most " + std::to_string(c.limit)}}))
            << c.table;
    }
}

}  // namespace
}  // namespace morva::blocks
