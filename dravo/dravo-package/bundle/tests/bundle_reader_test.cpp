// Bundles that must be refused: each gives its exact message and never crashes.

#include "dravo/dravo-package/bundle/bundle_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_size.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/version_records.h"
#include "dravo/dravo-package/tests/game_folder.h"
#include "lib/base/function_ref.h"

namespace dravo::package {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ogg_bytes;
using testing::png_bytes;

BundleRecord minimal_record() {
    BundleRecord r;
    r.core.name = "g";
    r.core.engine_api = 1;
    r.core.tick_hz = 30;
    r.core.max_players = 8;
    return r;
}

Bytes encode(const BundleRecord& record, std::uint8_t version) {
    Bytes out;
    if (version >= 2) write_bundle_header(out, version);
    binser::Writer w(out);
    write_version_record(w, record, version);
    return out;
}

Bytes with_header(std::uint8_t version, Bytes rest) {
    Bytes out = {0xFF, 'T', 'B', version};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::string failure_text(const Bytes& bytes) {
    auto read = read_bundle(bytes);
    if (read) return "(read)";
    return read.error().to_string();
}

// A record edited for one version's parts.
Bytes edited(std::uint8_t version, base::FunctionRef<void(BundleRecord&)> edit) {
    BundleRecord r = minimal_record();
    edit(r);
    return encode(r, version);
}

void add_table(BundleRecord& r, std::string name) {
    const std::uint32_t root = push_value_nodes(r.table_nodes, DataValue(DataList{}));
    r.tables.push_back(NamedNodeDto{std::move(name), root});
}

void add_map(BundleRecord& r, std::string id, DataValue document,
             std::vector<PackedLayerDto> layers = {}) {
    const std::uint32_t root = push_value_nodes(r.map_nodes, document);
    r.maps.push_back(MapDto{std::move(id), root, std::move(layers)});
}

void add_section(BundleRecord& r, std::string folder, std::vector<std::string> ids) {
    SectionDto section{std::move(folder), {}};
    for (std::string& id : ids) {
        section.files.push_back(
            NamedNodeDto{std::move(id), push_value_nodes(r.section_nodes, DataValue(1))});
    }
    r.sections.push_back(std::move(section));
}

void add_item(BundleRecord& r, std::string id) {
    r.items.push_back(ItemDto{std::move(id), "Name", "", std::nullopt, 0, ""});
    r.rpg_rows.push_back(RpgRowDto{});
}

void add_press(BundleRecord& r, bool action, std::uint32_t row, DataValue value) {
    const std::uint32_t node = push_value_nodes(r.press_nodes, value);
    (action ? r.action_presses : r.item_presses).push_back(PressDto{row, node});
}

void add_actions(BundleRecord& r, int count) {
    for (int i = 0; i < count; ++i)
        r.actions.push_back(ActionDto{"a" + std::to_string(i), "A", "", {}, 0, false});
}

DataValue press_map() { return DataValue(DataMap{{"when", "grounded"}}); }

TEST(BundleReader, MalformedBytes) {
    const Bytes core = encode(minimal_record(), 1);
    Bytes truncated = encode(minimal_record(), 3);
    truncated.pop_back();
    Bytes trailing = encode(minimal_record(), 3);
    trailing.push_back(0);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {"empty", {}, "Hit the end of buffer, expected more data"},
        {"header alone", {0xFF, 'T', 'B'}, "Hit the end of buffer, expected more data"},
        {"version 12", {0xFF, 'T', 'B', 12}, "bundle format version 12; this build reads up to 11"},
        {"version 1 with header",
         {0xFF, 'T', 'B', 1},
         "bundle format version 1; this build reads up to 11"},
        {"version 0", {0xFF, 'T', 'B', 0, 0}, "bundle format version 0; this build reads up to 11"},
        {"truncated", truncated, "Hit the end of buffer, expected more data"},
        {"trailing byte", trailing, "1 trailing bytes"},
        {"over-wide u32",
         {0x01, 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0x10},
         "Found a varint that didn't terminate. Is the usize too big for this platform?"},
        {"bad bool", {0x01, 'A', 1, 30, 16, 0x00, 0x02}, "Found a bool that wasn't 0 or 1"},
        {"bad option",
         {0x01, 'A', 1, 30, 16, 0x00, 0x00, 0x07},
         "Found an Option discriminant that wasn't 0 or 1"},
        {"bad utf-8 name", {0x02, 0xC3, 0x28}, "Tried to parse invalid utf-8"},
        {"script side 3",
         {0x01, 'A', 1, 30, 16, 0, 0, 0, 0, 1, 3, 0, 0, 0},
         "Deserialization error: the data holds a value its type does not allow"},
        {"node tag 6",
         {0x01, 'A', 1, 30, 16, 0, 0, 0, 0, 0, 1, 6},
         "Deserialization error: the data holds a value its type does not allow"},
        {"forged node count",
         {0x01, 'A', 1, 30, 16, 0, 0, 0, 0, 0, 0xC0, 0x84, 0x3D, 0, 0, 0},
         "Hit the end of buffer, expected more data"},
        {"char length 5", with_header(2, {0x01, 'A', 1, 30, 16, 0,   0,   0,   0,   0,   0, 1,
                                          0,    0,   0, 1,  5,  'a', 'b', 'c', 'd', 'e', 0, 0}),
         "Found an invalid unicode char"},
    };
    ASSERT_EQ(failure_text(core), "(read)");
    for (const Case& c : cases) EXPECT_EQ(failure_text(c.bytes), c.text) << c.what;
}

TEST(BundleReader, OversizeInputFailsBeforeDecoding) {
    const Bytes huge(max_bundle_bytes + 1, 0xFF);
    EXPECT_EQ(failure_text(huge), "bundle: 142606337 bytes; at most 142606336");
}

TEST(BundleReader, TooManyElementsBesidesImages) {
    // 8388609 one-byte null nodes: more elements than any bundle within the limits can hold.
    Bytes bytes = {0x01, 'A', 1, 30, 16, 0, 0, 0, 0, 0};
    binser::Writer w(bytes);
    w.varint(max_bundle_bytes_besides_images + 1);
    bytes.resize(bytes.size() + max_bundle_bytes_besides_images + 1, 0);
    EXPECT_EQ(failure_text(bytes),
              "bundle: more than 8388608 bytes besides its images; at most 8388608");
}

TEST(BundleReader, CanonicalFormRules) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;  // "(read)" when the bundle is accepted
    };
    const Case cases[] = {
        {"v4 without tables", edited(4, [](BundleRecord&) {}), "v4 tables must be non-empty"},
        {"v5 without tables", edited(5, [](BundleRecord&) {}), "(read)"},
        {"v5 table node without tables",
         edited(5, [](BundleRecord& r) { push_value_nodes(r.table_nodes, DataValue(DataList{})); }),
         "v4 tables must be non-empty"},
        {"tables twice",
         edited(4, [](BundleRecord& r) { add_table(r, "quests"), add_table(r, "quests"); }),
         "block tables must be sorted by name"},
        {"tables b before a",
         edited(4, [](BundleRecord& r) { add_table(r, "b"), add_table(r, "a"); }),
         "block tables must be sorted by name"},
        {"tables B before a",
         edited(4, [](BundleRecord& r) { add_table(r, "B"), add_table(r, "a"); }), "(read)"},
        {"table not a list",
         edited(4,
                [](BundleRecord& r) {
                    r.tables.push_back(
                        NamedNodeDto{"quests", push_value_nodes(r.table_nodes, DataValue(3))});
                }),
         "table quests is not a list of rows"},
        {"table node broken",
         edited(4,
                [](BundleRecord& r) {
                    add_table(r, "a");
                    r.table_nodes.push_back(ValueNode{true});
                }),
         "node 1 is not used by any value"},
        {"v6 without sounds", edited(6, [](BundleRecord&) {}), "v6 sounds must be non-empty"},
        {"sounds out of order",
         edited(6,
                [](BundleRecord& r) {
                    r.sounds.push_back(FileDto{"sounds/b.ogg", ogg_bytes()});
                    r.sounds.push_back(FileDto{"sounds/a.ogg", ogg_bytes()});
                }),
         "sounds must be sorted by path"},
        {"v7 without sounds", edited(7, [](BundleRecord& r) { r.view = 1; }), "(read)"},
        {"v7 view 0", edited(7, [](BundleRecord& r) { r.view = 0; }), "v7 view 0 is not a 2D view"},
        {"v8 view 3", edited(8, [](BundleRecord& r) { r.view = 3; }), "v8 view 3 is not a view"},
        {"v8 without maps", edited(8, [](BundleRecord&) {}), "v8 maps must be non-empty"},
        {"v9 without maps",
         edited(9, [](BundleRecord& r) { add_item(r, "x"), r.rpg_rows[0].price = 1; }), "(read)"},
        {"v9 map node without maps",
         edited(9,
                [](BundleRecord& r) {
                    add_item(r, "x"), r.rpg_rows[0].price = 1;
                    push_value_nodes(r.map_nodes, DataValue());
                }),
         "v8 maps must be non-empty"},
        {"maps out of order",
         edited(8,
                [](BundleRecord& r) {
                    add_map(r, "b", DataValue(DataMap{})), add_map(r, "a", DataValue(DataMap{}));
                }),
         "maps must be sorted by id"},
        {"layer without place",
         edited(8,
                [](BundleRecord& r) {
                    add_map(r, "town", DataValue(DataMap{{"collision", 3}}),
                            {PackedLayerDto{"collision", {1}}});
                }),
         "map town: no place for packed layer collision"},
        {"layer left in document",
         edited(8,
                [](BundleRecord& r) {
                    add_map(r, "town", DataValue(DataMap{{"collision", DataList{0, 1}}}));
                }),
         "map town is not packed as this build packs it"},
        {"layers in another order",
         edited(8,
                [](BundleRecord& r) {
                    add_map(
                        r, "town",
                        DataValue(DataMap{{"collision", DataValue()},
                                          {"layers", DataMap{{"ground", DataValue()}}}}),
                        {PackedLayerDto{"layers.ground", {1}}, PackedLayerDto{"collision", {0}}});
                }),
         "map town is not packed as this build packs it"},
        {"packed map accepted",
         edited(8,
                [](BundleRecord& r) {
                    add_map(r, "town", DataValue(DataMap{{"collision", DataValue()}}),
                            {PackedLayerDto{"collision", {0, 1}}});
                }),
         "(read)"},
        {"rpg rows for items",
         edited(9,
                [](BundleRecord& r) {
                    add_item(r, "a"), add_item(r, "b");
                    r.rpg_rows.pop_back();
                    r.rpg_rows[0].price = 3;
                }),
         "1 rpg rows for 2 items"},
        {"rpg kind 5", edited(9, [](BundleRecord& r) { add_item(r, "a"), r.rpg_rows[0].kind = 5; }),
         "item kind 5 unknown"},
        {"v9 without rpg fields", edited(9, [](BundleRecord& r) { add_item(r, "a"); }),
         "v9 items have no rpg fields"},
        {"v10 without rpg fields",
         edited(10, [](BundleRecord& r) { add_item(r, "a"), add_section(r, "quests", {"q"}); }),
         "(read)"},
        {"v10 without sections", edited(10, [](BundleRecord&) {}),
         "v10 sections must be non-empty"},
        {"sections out of order",
         edited(10,
                [](BundleRecord& r) { add_section(r, "b", {"x"}), add_section(r, "a", {"x"}); }),
         "sections must be sorted by folder"},
        {"section maps", edited(10, [](BundleRecord& r) { add_section(r, "maps", {"x"}); }),
         "v10 holds the tile maps in its v8 part"},
        {"section without files", edited(10, [](BundleRecord& r) { add_section(r, "quests", {}); }),
         "section quests has no files"},
        {"section files out of order",
         edited(10,
                [](BundleRecord& r) {
                    add_section(r, "quests", {"b", "a"});
                }),
         "section quests's files must be sorted by id"},
        {"v11 without presses", edited(11, [](BundleRecord&) {}), "v11 presses must be non-empty"},
        {"v11 only item presses",
         edited(11,
                [](BundleRecord& r) {
                    add_item(r, "a"), add_press(r, false, 0, DataValue(DataMap{{"consume", true}}));
                }),
         "(read)"},
        {"action press past rows",
         edited(11, [](BundleRecord& r) { add_actions(r, 3), add_press(r, true, 3, press_map()); }),
         "action press 3 past 3 rows"},
        {"action presses repeated",
         edited(11,
                [](BundleRecord& r) {
                    add_actions(r, 3);
                    add_press(r, true, 2, press_map());
                    add_press(r, true, 2, press_map());
                }),
         "action presses must be sorted by index"},
        {"item press past rows",
         edited(11, [](BundleRecord& r) { add_press(r, false, 0, press_map()); }),
         "item press 0 past 0 rows"},
        {"press empty map",
         edited(11,
                [](BundleRecord& r) {
                    add_actions(r, 1), add_press(r, true, 0, DataValue(DataMap{}));
                }),
         "a declared press must be a non-empty map"},
        {"press list",
         edited(11,
                [](BundleRecord& r) {
                    add_actions(r, 1), add_press(r, true, 0, DataValue(DataList{1}));
                }),
         "a declared press must be a non-empty map"},
        {"press string",
         edited(11,
                [](BundleRecord& r) { add_actions(r, 1), add_press(r, true, 0, DataValue("x")); }),
         "a declared press must be a non-empty map"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_text(c.bytes), c.text) << c.what;
}

TEST(BundleReader, CoreNodeProblemsAreIssues) {
    struct Case {
        const char* what;
        std::function<void(BundleRecord&)> edit;
        std::string text;
    };
    const Case cases[] = {
        {"root past the end",
         [](BundleRecord& r) {
             r.core.blocks.push_back(BlockPinDto{"chat", 1, 0});
         },
         "bundle: node reference 0 is not below its parent"},
        {"self reference",
         [](BundleRecord& r) {
             r.core.nodes.push_back(ValueNode{ValueNode::List{0}});
             r.core.blocks.push_back(BlockPinDto{"chat", 1, 0});
         },
         "bundle: node reference 0 is not below its parent"},
        {"shared child",
         [](BundleRecord& r) {
             r.core.nodes = {ValueNode{true}, ValueNode{ValueNode::List{0}},
                             ValueNode{ValueNode::List{0}}};
             r.core.blocks.push_back(BlockPinDto{"a", 1, 1});
             r.core.blocks.push_back(BlockPinDto{"b", 1, 2});
         },
         "bundle: node 0 is used more than once"},
        {"too deep",
         [](BundleRecord& r) {
             DataValue v = DataValue(DataMap{});
             for (int i = 0; i < 32; ++i) v = DataValue(DataList{v});
             r.core.blocks.push_back(BlockPinDto{"a", 1, push_value_nodes(r.core.nodes, v)});
         },
         "bundle: values nest more than 32 levels deep (node 32)"},
        {"left over", [](BundleRecord& r) { r.core.nodes.push_back(ValueNode{}); },
         "bundle: node 0 is not used by any value"},
    };
    for (const Case& c : cases) {
        BundleRecord r = minimal_record();
        c.edit(r);
        EXPECT_EQ(failure_text(encode(r, 1)), c.text) << c.what;
    }
}

TEST(BundleReader, PathsThatLeaveTheGameFolder) {
    struct Case {
        const char* what;
        std::uint8_t version;
        std::function<void(BundleRecord&)> edit;
        std::string text;
    };
    const std::string unsafe = "must name a place inside the game folder";
    const Case cases[] = {
        {"script dot dot", 1,
         [](BundleRecord& r) {
             r.core.scripts.push_back(ScriptDto{0, "../../evil", ""});
         },
         "server/../../evil.luau: " + unsafe},
        {"script slash", 1,
         [](BundleRecord& r) {
             r.core.scripts.push_back(ScriptDto{2, "a/b", ""});
         },
         "shared/a/b.luau: " + unsafe},
        {"script empty", 1,
         [](BundleRecord& r) {
             r.core.scripts.push_back(ScriptDto{1, "", ""});
         },
         "client/.luau: " + unsafe},
        {"image escape", 3,
         [](BundleRecord& r) {
             r.images.push_back(FileDto{"images/../../x.png", png_bytes(1, 1)});
         },
         "images/../../x.png: " + unsafe},
        {"image absolute", 3,
         [](BundleRecord& r) {
             r.images.push_back(FileDto{"/etc/x.png", png_bytes(1, 1)});
         },
         "/etc/x.png: " + unsafe},
        {"image too deep", 3,
         [](BundleRecord& r) {
             r.images.push_back(FileDto{"images/a/b/c/d/e/x.png", png_bytes(1, 1)});
         },
         "images/a/b/c/d/e/x.png: " + unsafe},
        {"image backslash", 3,
         [](BundleRecord& r) {
             r.images.push_back(FileDto{"images/..\\x.png", png_bytes(1, 1)});
         },
         "images/..\\x.png: " + unsafe},
        {"sound in folder", 6,
         [](BundleRecord& r) {
             r.sounds.push_back(FileDto{"sounds/a/b.ogg", ogg_bytes()});
         },
         "sounds/a/b.ogg: " + unsafe},
        {"map id escape", 8, [](BundleRecord& r) { add_map(r, "../town", DataValue(DataMap{})); },
         "maps/../town.json: " + unsafe},
        {"section folder escape", 10, [](BundleRecord& r) { add_section(r, "..", {"x"}); },
         "..: " + unsafe},
        {"section file escape", 10, [](BundleRecord& r) { add_section(r, "quests", {"a/b"}); },
         "quests/a/b.json: " + unsafe},
    };
    for (const Case& c : cases) {
        BundleRecord r = minimal_record();
        c.edit(r);
        EXPECT_EQ(failure_text(encode(r, c.version)), c.text) << c.what;
    }
}

TEST(BundleReader, MediaProblemsAreListedTogether) {
    BundleRecord r = minimal_record();
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
    jpeg.resize(40, 0);
    r.images.push_back(FileDto{"images/a.jpg", jpeg});
    r.images.push_back(FileDto{"images/b.png", png_bytes(16, 16)});
    r.images.push_back(FileDto{"images/c.png", png_bytes(4096, 1)});
    r.sounds.push_back(FileDto{"sounds/x.ogg", {1, 2, 3}});
    auto read = read_bundle(encode(r, 6));
    ASSERT_FALSE(read);
    ASSERT_EQ(read.error().kind, PackageError::Kind::Problems);
    ASSERT_EQ(read.error().issues.size(), 3u) << read.error().to_string();
    EXPECT_EQ(read.error().issues[0], (Issue{"images/a.jpg", "not a PNG"}));
    EXPECT_EQ(read.error().issues[1], (Issue{"images/c.png", "4096x1 pixels; at most 2048x2048"}));
    EXPECT_EQ(read.error().issues[2].path, "sounds/x.ogg");
    EXPECT_TRUE(read.error().issues[2].message.starts_with("not an Ogg Vorbis sound: "));
}

TEST(BundleReader, DefaultsAndRepairsOfOlderVersions) {
    BundleRecord r = minimal_record();
    add_actions(r, 3);
    r.action_slots = {1, 9};
    r.items.push_back(ItemDto{"gem", "Gem", "", 250, 9, "shiny"});
    auto read = read_bundle(encode(r, 3));
    ASSERT_TRUE(read) << read.error().to_string();
    const auto& actions = read->manifest.actions;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].slot, ActionSlot::LeftTap);
    EXPECT_EQ(actions[1].slot, ActionSlot::Button);
    EXPECT_EQ(actions[2].slot, ActionSlot::Button);
    ASSERT_EQ(read->manifest.items.size(), 1u);
    EXPECT_EQ(read->manifest.items[0].rarity, Rarity::common);
    EXPECT_EQ(read->manifest.items[0].cooldown, 250u);
    EXPECT_EQ(read->manifest.view, ViewKind::three_d);

    r.action_slots = {2, 9};
    read = read_bundle(encode(r, 2));
    ASSERT_TRUE(read);
    for (const ActionDef& a : read->manifest.actions) {
        EXPECT_EQ(a.slot, ActionSlot::Button);
        EXPECT_TRUE(a.press.empty());
    }
}

TEST(BundleReader, ValidationHookRefuses) {
    ReadBundleOptions options;
    options.validate_package = [](const Package& p) {
        return Issues{Issue{"tovlen.toml: tick_hz", "must be 1 to 240"}};
    };
    auto read = read_bundle(encode(minimal_record(), 1), options);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().to_string(), "tovlen.toml: tick_hz: must be 1 to 240");
}

TEST(BundleSize, Limits) {
    const std::vector<PackageFile> images = {PackageFile{"images/a.png", Bytes(1000, 0)}};
    EXPECT_FALSE(check_bundle_size(8'388'608, {}));
    EXPECT_EQ(check_bundle_size(8'388'609, {}),
              (Issue{"bundle", "8388609 bytes besides its images; at most 8388608"}));
    EXPECT_FALSE(check_bundle_size(8'389'608, images));
    EXPECT_EQ(check_bundle_size(142'606'337, images),
              (Issue{"bundle", "142606337 bytes; at most 142606336"}));
}

}  // namespace
}  // namespace dravo::package
