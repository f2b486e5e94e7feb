// Byte-exact fixtures: hand-written bytes decode to the expected package and the package
// encodes to the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

TEST(BundleBytes, Header) {
    EXPECT_EQ(bundle_header(11), (std::array<std::uint8_t, 4>{0xFF, 'T', 'B', 11}));
}

}  // namespace
}  // namespace dravo::package
