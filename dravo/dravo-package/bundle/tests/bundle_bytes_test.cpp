// Byte-exact fixtures: hand-written bytes decode to the expected package and the package
// encodes to the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/record_codec.h"
#include "dravo/dravo-package/bundle/version_records.h"

namespace dravo::package {
namespace {

using Bytes = std::vector<std::uint8_t>;

Package game_a() {
    Package p;
    p.manifest.name = "A";
    p.manifest.engine_api = 1;
    p.manifest.tick_hz = 30;
    p.manifest.max_players = 16;
    p.manifest.voice = false;
    return p;
}

TEST(BundleBytes, CoreRecordAloneIsTheWholeBundle) {
    const Bytes expected = {0x01, 0x41, 0x01, 0x1E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(write_bundle(game_a()), expected);
    auto read = read_bundle(expected);
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(*read, game_a());
}

TEST(BundleBytes, AHeaderlessBundleNeverReadsAsAHeader) {
    // The name's length 10879 is the variable-length integer FF 54 ("T"): a name starting
    // with "B" would make headerless bytes begin with FF "TB".
    struct Case {
        std::size_t length;
        char first;
        std::uint8_t version;
    };
    const Case cases[] = {{10879, 'B', 2}, {10879, 'C', 1}, {10878, 'B', 1}, {10880, 'B', 1}};
    for (const Case& c : cases) {
        Package p = game_a();
        p.manifest.name = std::string(1, c.first) + std::string(c.length - 1, 'x');
        const Bytes bytes = write_bundle(p);
        const std::uint8_t written = bytes[0] == bundle_magic && bytes[1] == 'T' && bytes[2] == 'B'
                                         ? bytes[3]
                                         : 1;
        EXPECT_EQ(written, c.version) << c.length << c.first;
        auto read = read_bundle(bytes);
        ASSERT_TRUE(read) << c.length << c.first << ": " << read.error().to_string();
        EXPECT_EQ(*read, p) << c.length << c.first;
    }
}

TEST(BundleBytes, SettingsMapNodes) {
    ValueNodes nodes;
    const std::uint32_t root = push_value_nodes(nodes, DataValue(DataMap{{"x", DataValue(true)}}));
    EXPECT_EQ(root, 1u);
    Bytes out;
    binser::Writer w(out);
    write_value_nodes(w, nodes);
    EXPECT_EQ(out, (Bytes{0x02, 0x01, 0x01, 0x05, 0x01, 0x01, 0x78, 0x00}));
    binser::Reader r(out);
    EXPECT_EQ(read_value_nodes(r), nodes);
    EXPECT_TRUE(r.ok());
}

TEST(BundleBytes, OneActionIsVersionTwo) {
    Package p = game_a();
    ActionDef action = new_action("go");
    action.label = "Go";
    action.key = U'\U0001F600';
    action.priority = 3;
    action.hold = true;
    p.manifest.actions.push_back(action);
    Bytes expected = {0xFF, 'T',  'B',  2,    0x01, 0x41, 0x01, 0x1E,
                      0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // One action: id, label, icon, some key (4-byte character), priority, hold.
    const Bytes action_bytes = {0x01, 0x02, 'g',  'o',  0x02, 'G',  'o',  0x00,
                                0x01, 0x04, 0xF0, 0x9F, 0x98, 0x80, 0x03, 0x01};
    expected.insert(expected.end(), action_bytes.begin(), action_bytes.end());
    EXPECT_EQ(write_bundle(p), expected);
    auto read = read_bundle(expected);
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(*read, p);
}

TEST(BundleBytes, EmptyActionListIsOneZeroByte) {
    BundleRecord record;
    Bytes v2, v3;
    binser::Writer w2(v2), w3(v3);
    write_version_record(w2, record, 2);
    write_version_record(w3, record, 3);
    Bytes core;
    binser::Writer wc(core);
    write_core_record(wc, record.core);
    EXPECT_EQ(v2.size(), core.size() + 1);
    EXPECT_EQ(v2.back(), 0x00);
    // Slots (empty byte string), items, controls (quick_use true, no slots off), images.
    EXPECT_EQ(Bytes(v3.begin() + v2.size(), v3.end()), (Bytes{0x00, 0x00, 0x01, 0x00, 0x00}));
}

TEST(BundleBytes, VersionSevenIsVersionSixAndTheViewByte) {
    BundleRecord record;
    record.sounds.push_back(FileDto{"sounds/a.ogg", {1, 2, 3}});
    record.view = 2;
    Bytes v6, v7;
    binser::Writer w6(v6), w7(v7);
    write_version_record(w6, record, 6);
    write_version_record(w7, record, 7);
    ASSERT_EQ(v7.size(), v6.size() + 1);
    EXPECT_TRUE(std::equal(v6.begin(), v6.end(), v7.begin()));
    EXPECT_EQ(v7.back(), 2);
}

TEST(BundleBytes, EveryPartInItsPlace) {
    BundleRecord r;
    r.core.name = "A";
    r.actions = {ActionDto{"a", "A", "", std::nullopt, 5, false}};
    r.action_slots = {3};
    r.items = {ItemDto{"i", "I", "", 300, 2, "d"}};
    r.controls = ControlsDto{false, {"x"}};
    r.images = {FileDto{"p", {9}}};
    r.tables = {NamedNodeDto{"t", 0}};
    r.table_nodes = {ValueNode{ValueNode::List{}}};
    r.sounds = {FileDto{"s", {8}}};
    r.view = 2;
    r.maps = {MapDto{"m", 0, {PackedLayerDto{"c", {1, 300}}}}};
    r.map_nodes = {ValueNode{}};
    RpgRowDto row;
    row.kind = 1;
    row.hp = -1;
    row.mp = 1;
    row.revive = true;
    row.skill = "k";
    row.price = 64;
    row.battle = true;
    row.tradeable = true;
    r.rpg_rows = {row};
    r.sections = {SectionDto{"q", {NamedNodeDto{"f", 0}}}};
    r.section_nodes = {ValueNode{1.0}};
    r.action_presses = {PressDto{0, 1}};
    r.press_nodes = {ValueNode{std::string("g")}, ValueNode{ValueNode::Map{NodeEntry{"w", 0}}}};

    Bytes core;
    binser::Writer wc(core);
    write_core_record(wc, r.core);
    const Bytes parts = {
        0x01, 0x01, 'a',  0x01, 'A',  0x00, 0x00, 0x05, 0x00,  // actions
        0x01, 0x03,                                            // slots
        0x01, 0x01, 'i',  0x01, 'I',  0x00, 0x01, 0xAC, 0x02,  // item: id, name, icon, cooldown
        0x02, 0x01, 'd',                                       // rarity, then description
        0x00, 0x01, 0x01, 'x',                                 // controls
        0x01, 0x01, 'p',  0x01, 0x09,                          // images
        0x01, 0x01, 't',  0x00, 0x01, 0x04, 0x00,              // tables, table nodes
        0x01, 0x01, 's',  0x01, 0x08,                          // sounds
        0x02,                                                  // view
        0x01, 0x01, 'm',  0x00, 0x01, 0x01, 'c',  0x02, 0x01, 0xAC, 0x02,  // maps
        0x01, 0x00,                                                        // map nodes
        0x01, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // kind, 8 numbers
        0x01, 0x01, 'k',  0x80, 0x01, 0x01, 0x00, 0x01,              // revive, skill, price, flags
        0x01, 0x01, 'q',  0x01, 0x01, 'f',  0x00,                    // sections
        0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // section nodes
        0x01, 0x00, 0x01, 0x00,                                      // action presses, item presses
        0x02, 0x03, 0x01, 'g',  0x05, 0x01, 0x01, 'w',  0x00,        // press nodes
    };
    Bytes expected = core;
    expected.insert(expected.end(), parts.begin(), parts.end());
    Bytes out;
    binser::Writer w(out);
    write_version_record(w, r, 11);
    EXPECT_EQ(out, expected);
    binser::Reader reader(expected);
    EXPECT_EQ(read_version_record(reader, 11), r);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(BundleBytes, Header) {
    EXPECT_EQ(bundle_header(11), (std::array<std::uint8_t, 4>{0xFF, 'T', 'B', 11}));
}

TEST(BundleDigest, HexText) {
    // The published BLAKE3 digest of no input.
    EXPECT_EQ(digest_hex(blake3_digest({})),
              "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
    blake3::Digest digest{};
    digest[0] = 0x0A;
    digest[31] = 0xF0;
    const std::string hex = digest_hex(digest);
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, 2), "0a");
    EXPECT_EQ(hex.substr(62), "f0");
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    const Bytes bundle = write_bundle(game_a());
    EXPECT_EQ(digest_hex(blake3_digest(bundle)).size(), 64u);
    EXPECT_NE(blake3_digest(bundle), blake3_digest({}));
}

}  // namespace
}  // namespace dravo::package
