/*
 * Checks the path from a package to a studio document and on to JSON text. The first tests cover
 * the two ends on their own: splitting script keys into side and name, and writing a small
 * document to an exact text. The last two build or load a package, turn it into a document with
 * doc_from_package and compare the parts. The starter test then writes that document, parses the
 * text again and compares it with the document it came from. Every test makes its own data, so
 * none depends on another having run.
 */
#include "dravo/dravo-studio/doc/doc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/item_def.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-studio/doc/data_json.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/doc/doc_json.h"
#include "lib/json/reader.h"

namespace dravo::studio {
namespace {

using package::DataEntry;
using package::Side;

TEST(ScriptFromKey, Keys) {
    struct Case {
        const char* key;
        std::optional<KeyedScript> expected;
    };
    // The side must match its folder name exactly, in lower case and followed by a slash, and the
    // ending must be ".luau". Just the first slash splits the key, so "shared/lib/util.luau" has
    // the name "lib/util". A key with nothing between slash and ending still reads, with an empty
    // name.
    const Case cases[] = {
        {"server/main.luau", KeyedScript{"main", "src", Side::Server}},
        {"client/ui.luau", KeyedScript{"ui", "src", Side::Client}},
        {"shared/lib/util.luau", KeyedScript{"lib/util", "src", Side::Shared}},
        {"Server/main.luau", std::nullopt},
        {"server/main.lua", std::nullopt},
        {"tests/main.luau", std::nullopt},
        {"servers/main.luau", std::nullopt},
        {"server", std::nullopt},
        {"server/.luau", KeyedScript{"", "src", Side::Server}},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(script_from_key(c.key, "src"), c.expected) << c.key;
    EXPECT_EQ(script_key(Side::Shared, "lib/util"), "shared/lib/util.luau");
}

TEST(DocJson, EmptyDocument) {
    StudioDoc doc;
    // Empty parts are still written, lists as [] and keyed parts as {}, so a reader finds all six
    // members.
    doc.name = "New Game";
    EXPECT_EQ(
        doc_to_json(doc),
        R"({"name":"New Game","entities":[],"blocks":[],"scripts":{},"tables":{},"maps":{}})");
}

TEST(DocJson, Members) {
    StudioDoc doc;
    doc.name = "G";
    // B is put before A here, and the expected text has A first: components are written by name,
    // not in the order they were added.
    doc.entities.push_back(StudioEntity{"e", "f", {{"B", DataValue(1.0)}, {"A", DataValue("x")}}});
    doc.blocks.push_back(BlockPin{"b", DataValue(DataMap{{"s", DataValue(2.0)}}), 1});
    doc.scripts = {{"shared/x.luau", "--"}, {"client/a.luau", "a"}};
    doc.tables.emplace("t", DataList{DataValue(DataMap{{"id", DataValue("r")}})});
    doc.maps.emplace("m", DataValue(DataMap{{"size", DataValue(DataList{1.0, 2.0})}}));
    // Whole numbers keep their ".0", and a block's version comes before its settings. The text is
    // compared as a whole, so a change in member order fails here too.
    EXPECT_EQ(doc_to_json(doc),
              R"({"name":"G","entities":[{"id":"e","folder":"f","components":{"A":"x","B":1.0}}],)"
              R"("blocks":[{"name":"b","version":1,"settings":{"s":2.0}}],)"
              R"("scripts":{"client/a.luau":"a","shared/x.luau":"--"},)"
              R"("tables":{"t":[{"id":"r"}]},"maps":{"m":{"size":[1.0,2.0]}}})");
}

TEST(DocFromPackage, Rules) {
    package::Package pkg;
    pkg.manifest.name = "Game";
    pkg.manifest.blocks.push_back(BlockPin{"zone", DataValue(DataMap{}), 1});
    // This row gives way to the declared sword below. The two "quests" tables show the other rule:
    // of equal names the later one stays, so the row is 2.0.
    pkg.manifest.tables.push_back({"items", DataList{DataValue("manifest row")}});
    pkg.manifest.tables.push_back({"quests", DataList{DataValue(1.0)}});
    pkg.manifest.tables.push_back({"quests", DataList{DataValue(2.0)}});
    pkg.manifest.items.push_back(package::default_item("sword"));
    pkg.entities.push_back({"a", std::nullopt, {{"Transform", DataValue(DataMap{})}}});
    // Both server scripts get the key "server/main.luau", so "second" replaces "first". The client
    // script has the same name but another key and stays.
    pkg.scripts.push_back({Side::Server, "main", "first"});
    pkg.scripts.push_back({Side::Client, "main", "client"});
    pkg.scripts.push_back({Side::Server, "main", "second"});
    // "b" comes twice with 1.0 and 3.0. The document ends up with two maps, and "b" holds 3.0.
    pkg.sections["maps"] = {{"b", DataValue(1.0)}, {"a", DataValue(2.0)}, {"b", DataValue(3.0)}};
    const StudioDoc doc = doc_from_package(pkg);
    EXPECT_EQ(doc.name, "Game");
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(*doc.entities[0], pkg.entities[0]);
    EXPECT_EQ(doc.blocks, pkg.manifest.blocks);
    EXPECT_EQ(doc.scripts, (std::map<std::string, std::string>{{"client/main.luau", "client"},
                                                               {"server/main.luau", "second"}}));
    ASSERT_EQ(doc.tables.size(), 2u);
    EXPECT_EQ(*doc.tables.at("quests"), DataList{DataValue(2.0)});
    // Declared items replace a manifest table of that name.
    EXPECT_EQ(*doc.tables.at("items"),
              DataList{package::item_to_table(package::default_item("sword"))});
    // The package declares no actions, and no empty table is made for them.
    EXPECT_FALSE(doc.tables.contains("actions"));
    ASSERT_EQ(doc.maps.size(), 2u);
    EXPECT_EQ(*doc.maps.at("b"), DataValue(3.0));
    EXPECT_EQ(*doc.maps.at("a"), DataValue(2.0));
}

// Every starter game becomes a document whose JSON parses back into the six members.
TEST(DocFromPackage, Starters) {
    const std::filesystem::path starters =
        std::filesystem::path(TOVLEN_SOURCE_DIR) / "apps/cli/commands/local/starters";
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(starters)) {
        auto loaded = package::load_package_folder(entry.path());
        ASSERT_TRUE(loaded) << entry.path() << ": " << loaded.error().to_string();
        const package::Package& pkg = loaded->package;
        const StudioDoc doc = doc_from_package(pkg);
        ++seen;
        EXPECT_EQ(doc.entities.size(), pkg.entities.size());
        // A document keeps one script per key, so this count would differ if two scripts of a
        // starter had the same side and name.
        EXPECT_EQ(doc.scripts.size(), pkg.scripts.size());
        EXPECT_EQ(doc.blocks.size(), pkg.manifest.blocks.size());
        StudioDoc copy = doc;
        EXPECT_EQ(copy, doc);
        const std::string text = doc_to_json(doc);
        auto parsed = json::parse(text);
        ASSERT_TRUE(parsed) << entry.path();
        const json::Object& members = *parsed->as_object();
        const char* names[] = {"name", "entities", "blocks", "scripts", "tables", "maps"};
        // The count is asserted first, since the loop below indexes six members.
        ASSERT_EQ(members.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(members[i].key, names[i]);
        const json::Array& entities = *members[1].value.as_array();
        ASSERT_EQ(entities.size(), doc.entities.size());
        for (std::size_t i = 0; i < entities.size(); ++i) {
            auto entity = entity_from_dto(entities[i]);
            ASSERT_TRUE(entity);
            EXPECT_EQ(entity->id, doc.entities[i]->id);
        }
        for (const auto& [key, source] : doc.scripts) {
            // Every key must split back into a known side and a name, so doc_from_package may not
            // make keys that script_from_key refuses.
            EXPECT_TRUE(script_from_key(key, source)) << key;
        }
    }
    // Without a lower bound, an empty starter folder would pass with nothing checked.
    EXPECT_GE(seen, 8u);
}

}  // namespace
}  // namespace dravo::studio
