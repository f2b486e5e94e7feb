// The save block's walks over a player's keys and the world's saved entities, the build block's
// piece records relative to a plot, and the zones that still count an entity.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "morva/morva-blocks/blocks/build/plot_pieces.h"
#include "morva/morva-blocks/blocks/save/save_reads.h"
#include "morva/morva-blocks/blocks/zone/occupants.h"
#include "morva/morva-schema/field_type.h"

namespace morva::blocks {
namespace {

Value S(const char* text) { return Value::string(text); }
Value I(std::int64_t v) { return Value::integer(v); }
Value V(float x, float y, float z) { return Value::vec3(x, y, z); }

// The prefix is matched by characters and not by the parts between dots: "pets" also takes in
// `petsy`, and a caller that wants just the keys below `pets` has to pass "pets." with its dot.
// The empty prefix matches all keys, and the result is in key order.
TEST(SavePlotZoneReads, KeysWithPrefix) {
    const SaveKeys keys = {{"pets", I(1)},
                           {"pets.collection", S("7.cat.3.120.0")},
                           {"pets.next", I(8)},
                           {"petsy", I(2)},
                           {"prog.offer", S("")}};
    struct Case {
        const char* prefix;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"pets.", {"pets.collection", "pets.next"}},
        {"pets", {"pets", "pets.collection", "pets.next", "petsy"}},  // the prefix itself too
        {"quest.", {}},
        {"", {"pets", "pets.collection", "pets.next", "petsy", "prog.offer"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const auto& [key, value] : keys_with_prefix(keys, c.prefix)) {
            // The value handed out must be the one stored under the same key, not just a key that
            // fits.
            EXPECT_EQ(value, keys.at(key));
            got.push_back(key);
        }
        EXPECT_EQ(got, c.want) << c.prefix;
    }
}

// The walk takes ids in no set order and gives back entities sorted by id, without repeats and
// without players. Above `max_saved_entities` it keeps the lowest ids and reports the others in
// `left_out`.
TEST(SavePlotZoneReads, SavedEntities) {
    const std::vector<FieldDef> score_fields = {{schema::FieldType::integer(), "kills", I(0)},
                                                {schema::FieldType::integer(), "deaths", I(0)}};
    const std::vector<FieldDef> mark_fields;
    // The position in this array is the kind number handed to the lookups, so 0 is Score and 1 is
    // Mark.
    const SavedKind kinds[] = {{"Score", score_fields}, {"Mark", mark_fields}};
    // One player has a low id and one a high id, so the full run below would skip one among the
    // saved ids and one among those left out.
    const std::set<ScriptId> players = {5, 2101};
    const SaveLookups lookups{[&](ScriptId id) { return players.contains(id); },
                              [](ScriptId id) -> std::optional<std::string> {
                                  if (id == 3) return "crate";
                                  return std::nullopt;
                              },
                              [](ScriptId id, std::size_t kind) -> std::optional<ValueList> {
                                  // An empty list and `nullopt` mean different things: the entity
                                  // has a Mark, which has no fields, or it lacks the component.
                                  // Entity 9 is therefore saved with Mark alone, and entity 3 with
                                  // both.
                                  if (kind == 0 && id == 3) return ValueList{I(4), I(1)};
                                  if (kind == 1 && id < 10) return ValueList{};
                                  return std::nullopt;
                              }};
    // Unsorted, with 3 listed twice and the player 5 among them; 3 and 9 remain, in that order.
    const std::vector<ScriptId> few = {9, 3, 5, 3};
    const SavedEntities got = saved_entities(few, kinds, lookups);
    const std::vector<SavedEntity> want = {
        {{{"Score", {{"kills", I(4)}, {"deaths", I(1)}}}, {"Mark", {}}}, "crate", 3},
        {{{"Mark", {}}}, std::nullopt, 9},
    };
    EXPECT_EQ(got.entities, want);
    EXPECT_TRUE(got.left_out.empty());

    // 2100 entities besides two joined players: 2048 saved, the 52 highest ids left out.
    std::vector<ScriptId> many;
    for (ScriptId id = 2102; id > 0; --id) many.push_back(id);
    const SavedEntities full = saved_entities(many, kinds, lookups);
    // Nearly all of these entities have neither component, as the lookups know none for ids from
    // 10 up. They still count and are saved.
    ASSERT_EQ(full.entities.size(), max_saved_entities);
    ASSERT_EQ(full.left_out.size(), 52u);
    // Ids 1 to 2049 without player 5 are the 2048 saved ones. The rest runs from 2050 to 2102, 53
    // ids, of which player 2101 is dropped, which leaves 52.
    EXPECT_EQ(full.left_out.front(), 2050u);
    EXPECT_EQ(full.entities.front().id, 1u);
    for (const SavedEntity& e : full.entities) EXPECT_FALSE(players.contains(e.id)) << e.id;
}

TEST(SavePlotZoneReads, NamedFieldsPairWhatBothHave) {
    const std::vector<FieldDef> fields = {{schema::FieldType::integer(), "a", I(0)},
                                          {schema::FieldType::integer(), "b", I(0)}};
    // One value for two fields gives `a` alone: a field without a value is left out and not filled
    // with its default.
    EXPECT_EQ(named_fields_of({"K", fields}, ValueList{I(1)}),
              (NamedComponent{"K", {{"a", I(1)}}}));
    // The third value has no field to name it and is dropped.
    EXPECT_EQ(named_fields_of({"K", fields}, ValueList{I(1), I(2), I(3)}),
              (NamedComponent{"K", {{"a", I(1)}, {"b", I(2)}}}));
}

// `transform` may stop early. The cases use a position, then a yaw in radians, then a rotation.
PieceValues piece(ScriptId id, ValueList transform) {
    return {id, ValueList{S("wall"), Value::entity(1)}, std::move(transform)};
}

TEST(SavePlotZoneReads, PlotPieceRecords) {
    const float quarter = static_cast<float>(M_PI / 2);
    const schema::Quat none{0, 0, 0, 1};
    // A quaternion holds the sine and cosine of half the angle, so a quarter turn about the y axis
    // is about (0, 0.707, 0, 0.707).
    const schema::Quat turned{0, std::sin(quarter / 2), 0, std::cos(quarter / 2)};
    struct Case {
        const char* name;
        PieceValues piece;
        schema::Vec3 origin;
        schema::Quat plot;
        PieceRecord want;
    };
    // Records hold whole millimetres and degrees relative to the plot: 11.5 m against an origin of
    // 10 m gives 1500. For the turned plot both place and yaw are turned back: (0, 0, -2) becomes
    // 2000 along x, and 90 degrees less the plot's 90 gives 0. A rotation of four zeros has no
    // direction, so the yaw is used. The lowest 32-bit value is written as a subtraction because
    // its digits alone don't fit an int.
    const Case cases[] = {
        {"1.5 m along x", piece(1, {V(11.5f, 2, 3)}), {10, 2, 3}, none, {"wall", {1500, 0, 0}}},
        {"a half millimetre rounds away from zero",
         piece(1, {V(0, 0, -0.0005f)}),
         {0, 0, 0},
         none,
         {"wall", {0, 0, -1}}},
        {"turned by its yaw",
         piece(1, {V(0, 0, 0), Value::number(quarter)}),
         {0, 0, 0},
         none,
         {"wall", {0, 0, 0}, {0, 90, 0}}},
        {"a rotation wins over the yaw",
         piece(1, {V(0, 0, 0), Value::number(1), Value::rotation(turned)}),
         {0, 0, 0},
         none,
         {"wall", {0, 0, 0}, {0, 90, 0}}},
        {"an unusable rotation falls back to the yaw",
         piece(1, {V(0, 0, 0), Value::number(quarter), Value::rotation(0, 0, 0, 0)}),
         {0, 0, 0},
         none,
         {"wall", {0, 0, 0}, {0, 90, 0}}},
        {"relative to a turned plot",
         piece(1, {V(0, 0, -2), Value::number(quarter)}),
         {0, 0, 0},
         turned,
         {"wall", {2000, 0, 0}, {0, 0, 0}}},
        {"held at the 32-bit range",
         piece(1, {V(3e9f, -3e9f, 0)}),
         {0, 0, 0},
         none,
         {"wall", {2147483647, -2147483647 - 1, 0}}},
        {"a NaN records 0", piece(1, {V(NAN, 0, 0)}), {0, 0, 0}, none, {"wall", {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<PieceRecord> got = plot_piece_records({&c.piece, 1}, c.origin, c.plot);
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0], c.want) << c.name;
    }
    // Pieces 2 and 3 each lack one of the two lists and give no record. Piece 4 has both, though
    // the first holds a number where the text belongs and the second is empty, so it is recorded
    // with an empty text and zeros.
    const PieceValues left_out[] = {{2, std::nullopt, ValueList{V(0, 0, 0)}},
                                    {3, ValueList{S("x")}, std::nullopt},
                                    {4, ValueList{I(3)}, ValueList{}}};
    const std::vector<PieceRecord> got = plot_piece_records(left_out, {0, 0, 0}, none);
    EXPECT_EQ(got, (std::vector<PieceRecord>{{"", {0, 0, 0}, {0, 0, 0}}}));
}

// The result follows the order of the zones passed in, not their ids: 30 comes before 10. An entry
// whose occupants pointer is null is skipped.
TEST(SavePlotZoneReads, ZonesHolding) {
    const Occupants a{{2, 5, 9}}, b{{}}, c{{5}}, d{{1, 3}};
    const HeldOccupants zones[] = {{30, &c}, {10, &a}, {20, &b}, {40, &d}, {50, nullptr}};
    EXPECT_EQ(zones_holding(zones, 5), (std::vector<ScriptId>{30, 10}));
    EXPECT_EQ(zones_holding(zones, 3), (std::vector<ScriptId>{40}));
    EXPECT_TRUE(zones_holding(zones, 4).empty());
}

}  // namespace
}  // namespace morva::blocks
