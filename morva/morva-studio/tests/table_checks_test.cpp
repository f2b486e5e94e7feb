/*
 * Checks the rules for whole tables: which problems a document's tables have, which of them refuse
 * an edit, and which tables can be edited. The fixture pairs a document with a schema built from
 * the real block catalog, so row checks such as unique ids apply. Problems come from
 * check_doc_tables, and apply_op refuses an edit only for those the edit itself brings in. Tests
 * therefore write faulty rows straight into the document when they need a problem that was there
 * before.
 */
#include "morva/morva-studio/table_checks.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/doc/ops.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/tests/edit_fixture.h"

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using namespace testing;

// A document that pins the catalog's inventory and loot blocks, with every block table
// editable.
struct LootDoc {
    EditSchema schema = small_schema();
    StudioDoc doc;

    LootDoc() {
        doc.name = "Game";
        // Replaces the tables of small_schema, so "quest_list" is no longer declared here, while
        // its blocks stay and the catalog's two are added.
        schema.tables = all_block_tables();
        for (const auto& block : blocks::catalog_with_builtin_kits()) {
            if (block.name == "loot" || block.name == "inventory") {
                schema.blocks[block.name] =
                    BlockSchema{block.settings, block.needs, {}, block.version.major};
                // Pins at the catalog's own major version, so pin and schema agree. The pins stand
                // in catalog order, with no settings given.
                doc.blocks.push_back(BlockPin{block.name, map({}), block.version.major});
            }
        }
    }
};

DataValue loot_row(const char* id) { return map({{"id", DataValue(id)}}); }

TEST(CheckDocTables, ProblemsInLoaderOrderWithoutTheManifestPrefix) {
    LootDoc fixture;
    StudioDoc& doc = fixture.doc;
    doc.tables["actions"] = DataList{DataValue(1.0)};
    // Both tables hold a problem, to show that actions are reported before block tables. Of two
    // rows with one id, the later is named, hence loot[1].
    doc.tables["loot"] = DataList{loot_row("a"), loot_row("a")};
    const auto issues = check_doc_tables(doc, fixture.schema);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].path, "actions[0]");
    EXPECT_EQ(issues[1], (Issue{"loot[1].id", "duplicate loot table \"a\""}));

    doc.tables.erase("actions");
    doc.tables["loot"] = DataList{loot_row("a"), loot_row("b")};
    EXPECT_EQ(check_doc_tables(doc, fixture.schema), dravo::package::Issues{});
}

TEST(CheckDocTables, OnlyNewProblemsRefuseAnEdit) {
    LootDoc fixture;
    const EditSchema& schema = fixture.schema;
    StudioDoc doc = fixture.doc;

    // A duplicate made by the edit refuses it, and the document stays as it was.
    auto duplicate =
        apply_op(doc, op::SetTables{{{"loot", DataList{loot_row("a"), loot_row("a")}}}}, schema);
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error(), (Issue{"loot[1].id", "duplicate loot table \"a\""}));
    // The refused edit left no "loot" table behind, not even an empty one.
    EXPECT_EQ(doc.tables.count("loot"), 0u);

    // Duplicate action ids are a problem of the list as a whole.
    const DataValue jump = map({{"id", DataValue("wave")}, {"key", DataValue("g")}});
    auto actions = apply_op(doc, op::SetTables{{{"actions", DataList{jump, jump}}}}, schema);
    ASSERT_FALSE(actions);
    EXPECT_EQ(actions.error().path, "actions[1]");

    // A problem the document already has never refuses another edit, nor unpinning the block
    // whose table holds it.
    doc.tables["loot"] = DataList{loot_row("a"), loot_row("a")};
    auto other = apply_op(doc, op::SetTables{{{"loot_entries", DataList{}}}}, schema);
    EXPECT_TRUE(other) << issue_text(other.error());
    auto unpinned = apply_op(doc, op::UnpinBlock{"loot"}, schema);
    ASSERT_TRUE(unpinned) << issue_text(unpinned.error());
    // Undoing the unpin has to be accepted although the restored document holds the duplicate rows
    // again.
    auto back = apply_op(unpinned->doc, unpinned->inverse, schema);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->doc, doc);
}

TEST(EditableTableList, ListsOwnTablesThenDeclaredOnes) {
    LootDoc fixture;
    StudioDoc& doc = fixture.doc;
    doc.tables["actions"] = DataList{map({{"id", DataValue("wave")}})};
    const auto list = editable_table_list(doc);
    ASSERT_GE(list.size(), 4u);
    // The values are table, owner, row count and whether the owner is pinned. "actions" and
    // "items" have no owner and come first, and "items" is listed with 0 rows although the
    // document has no such table.
    EXPECT_EQ(list[0], (EditableTable{"actions", std::nullopt, 1, false}));
    EXPECT_EQ(list[1], (EditableTable{"items", std::nullopt, 0, false}));
    const auto tables = all_block_tables();
    ASSERT_EQ(list.size(), tables.size() + 2);
    // Starts after those two entries. The rest follow the iteration order of all_block_tables,
    // with tables of unpinned blocks listed too.
    std::size_t i = 2;
    for (const auto& [name, table] : tables) {
        EXPECT_EQ(list[i].table, name);
        EXPECT_EQ(list[i].owner, table.owner);
        EXPECT_EQ(list[i].pinned, table.owner == "loot" || table.owner == "inventory") << name;
        EXPECT_EQ(list[i].rows, 0u);
        ++i;
    }
    // A table no catalog block declares is kept out.
    doc.tables["quest_list"] = DataList{};
    for (const auto& entry : editable_table_list(doc)) EXPECT_NE(entry.table, "quest_list");
}

}  // namespace
}  // namespace morva::studio
