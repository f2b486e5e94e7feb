/*
 * Checks the starter draw from three sides: exact looks for fixed seeds, rules and frequencies
 * over many seeds, and the number of generator steps a pick takes. The fixed seeds catch a changed
 * draw order that would still satisfy the general rules. The remaining tests pin how a look
 * becomes a list of field values and what the accessory table holds, the latter through a text
 * dump compared with a golden file.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

#include "morva/morva-avatar/starter/accessories.h"
#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-avatar/starter/starter_draw.h"
#include "morva/morva-avatar/tests/golden.h"

namespace morva::avatar {
namespace {

using testing::bits;

using schema::Value;

// The arguments do not follow the draw order: the clothes' shapes come before the colours, and
// `bottom` before `top`. There is none for the back accessory, which the draw leaves unset.
AvatarLook look(std::optional<std::string> hat, std::optional<std::string> face,
                std::optional<std::string> feet, std::uint8_t build, std::uint8_t bottom,
                std::uint8_t top, std::uint8_t eyes, std::uint8_t hair, std::uint8_t body,
                std::uint8_t shirt, std::uint8_t pants, std::uint8_t hair_color) {
    AvatarLook l;
    l.hat = std::move(hat);
    l.face = std::move(face);
    l.feet = std::move(feet);
    l.build = build;
    l.bottom = bottom;
    l.top = top;
    l.eyes = eyes;
    l.hair = hair;
    l.body = body;
    l.shirt = shirt;
    l.pants = pants;
    l.hair_color = hair_color;
    return l;
}

// The seeds reach the different hair colour branches. Seed 0 has body 7 and a separately picked
// colour 26, seed 1 has body 17, which forces a pick and gives 25, and seed 42 reuses its body
// colour 13.
TEST(StarterAvatar, SeedVectors) {
    // build classic 0 chunky 1 slim 2; bottom shorts 0 trousers 1 overalls 2; top tee 0 tank 1
    // long 2; eyes round 0 happy 2 wide 3; hair none 0 spiky 4 ponytail 5.
    EXPECT_EQ(random_starter_avatar(0), look("bow", "shades", {}, 0, 2, 1, 3, 4, 7, 0, 11, 26));
    EXPECT_EQ(random_starter_avatar(1), look({}, {}, "high_tops", 0, 2, 0, 3, 5, 17, 7, 0, 25));
    EXPECT_EQ(random_starter_avatar(42), look({}, {}, {}, 2, 1, 2, 2, 0, 13, 1, 0, 13));
    // The first step wraps around, which is well defined for unsigned integers: the state becomes
    // 0x9E3779B97F4A7C14.
    EXPECT_EQ(random_starter_avatar(UINT64_MAX),
              look({}, {}, "high_tops", 1, 1, 2, 0, 0, 8, 10, 7, 8));
}

TEST(StarterAvatar, PropertiesOverManySeeds) {
    int hats = 0, faces = 0, feet = 0;
    for (std::uint64_t seed = 0; seed < 10000; ++seed) {
        // Multiplying spreads the seeds out, and the fixed formula makes the counts below the same
        // on each run.
        const AvatarLook l = random_starter_avatar(seed * 7919 + 3);
        ASSERT_NE(l.shirt, l.body) << seed;
        ASSERT_NE(l.pants, l.body) << seed;
        ASSERT_NE(l.pants, l.shirt) << seed;
        ASSERT_LT(l.shirt, 16);
        ASSERT_LT(l.pants, 16);
        ASSERT_LT(l.body, 24);
        if (l.body > 15) {
            ASSERT_GE(l.hair_color, 24) << seed;
        }
        // Hair either repeats the body colour or comes from the range starting at 24; the block
        // above rules out the first choice for bodies above 15.
        ASSERT_TRUE(l.hair_color == l.body || l.hair_color >= 24) << seed;
        ASSERT_LT(l.eyes, 5) << "never the visor";
        ASSERT_FALSE(l.back.has_value());
        for (const auto* worn : {&l.hat, &l.face, &l.feet}) {
            if (!*worn) continue;
            const Accessory* row = accessory_by_id(**worn);
            // Stops before the null pointer would be dereferenced on the next line.
            ASSERT_NE(row, nullptr);
            ASSERT_EQ(row->unlock.kind, AccessoryUnlock::Kind::starter);
        }
        hats += l.hat.has_value();
        faces += l.face.has_value();
        feet += l.feet.has_value();
    }
    // The expected counts are 1/2, 1/5 and 1/3 of 10000. The tolerances are about five standard
    // deviations; for hats that is sqrt(10000 * 1/2 * 1/2) = 50, times 5.
    EXPECT_NEAR(hats, 5000, 250);
    EXPECT_NEAR(faces, 2000, 200);
    EXPECT_NEAR(feet, 3333, 220);
}

// `copy` is stepped by hand alongside `state`. Each step adds the same constant, so equal states
// after a pick mean that it took exactly one step, even with entries excluded.
TEST(StarterAvatar, PicksTakeOneStep) {
    std::uint64_t state = 5;
    std::uint64_t copy = 5;
    splitmix64_next(copy);
    const std::uint8_t taken[] = {0, 1};
    const std::uint8_t picked = pick_palette_index(state, 0, 4, taken);
    EXPECT_EQ(state, copy);
    EXPECT_TRUE(picked == 2 || picked == 3);
    splitmix64_next(copy);
    const std::string_view feet = pick_starter_accessory(state, AccessorySlot::feet);
    EXPECT_EQ(state, copy);
    EXPECT_TRUE(feet == "high_tops" || feet == "rain_boots");
    // This is also the first output for seed 0; modulo 24 it leaves 7, the body index expected in
    // the seed vectors.
    std::uint64_t zero = 0;
    EXPECT_EQ(splitmix64_next(zero), 0xE220A8397B1DCDAFull);
}

// The list is positional: a field definition and the value at the same index must agree, so
// reordering one side alone fails here.
TEST(StarterAvatar, ValuesOfALook) {
    const schema::ValueList defaults = avatar_values(default_avatar_look(), 0);
    const schema::ValueList want = {
        Value::integer(7),     Value::enumeration(0), Value::string(""), Value::string(""),
        Value::string(""),     Value::integer(0),     Value::string(""), Value::integer(2),
        Value::integer(15),    Value::enumeration(2), Value::integer(7), Value::enumeration(0),
        Value::enumeration(0), Value::enumeration(0)};
    EXPECT_EQ(defaults, want);
    const std::vector<schema::FieldDef> fields = avatar_fields();
    // Must hold before the loop indexes both lists together.
    ASSERT_EQ(fields.size(), 14u);
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].default_value, want[i]) << i;
    EXPECT_EQ(fields[5].name, "badge");
    EXPECT_EQ(fields[13].name, "bottom");
    AvatarLook l = default_avatar_look();
    l.hat = "not_in_the_catalogue";
    // The second argument lands at index 5, the badge, and an accessory id unknown to the
    // catalogue is passed through unchanged.
    const schema::ValueList values = avatar_values(l, 255);
    EXPECT_EQ(values[5], Value::integer(255));
    EXPECT_EQ(values[2], Value::string("not_in_the_catalogue"));
    EXPECT_EQ(eyes_index(5), 5);
}

// Every row with every shape, floats as their bits: a change to the table shows here.
std::string accessories_text() {
    std::ostringstream out;
    for (const Accessory& row : ACCESSORIES) {
        // The casts print enumerations and small integers as numbers; a byte-sized field would
        // otherwise be written as a character.
        out << row.id << " \"" << row.label << "\" slot " << int(row.slot) << " unlock "
            << int(row.unlock.kind) << " " << row.unlock.price << " " << int(row.unlock.threshold)
            << "\n";
        for (const AccessoryShape& s : row.shapes) {
            out << "  paint " << int(s.paint.code) << " " << int(s.paint.rgb[0]) << " "
                << int(s.paint.rgb[1]) << " " << int(s.paint.rgb[2]) << " shape " << s.shape;
            for (const auto* v : {&s.offset, &s.size, &s.rotation}) {
                out << " [" << bits((*v)[0]) << " " << bits((*v)[1]) << " " << bits((*v)[2]) << "]";
            }
            out << "\n";
        }
    }
    return out.str();
}

TEST(Accessories, TableAndGolden) {
    // One shape count per catalogue row, by position: a row inserted in the middle needs its count
    // at the same index, and the indexed checks below move with it.
    const int shapes[] = {2, 3, 2, 3, 2, 2, 5, 4, 5, 3, 3, 3, 5, 2, 2, 2, 2, 2,
                          4, 1, 3, 3, 6, 1, 2, 4, 2, 4, 4, 5, 6, 5, 3, 2, 7, 3};
    for (std::size_t i = 0; i < ACCESSORIES.size(); ++i) {
        EXPECT_EQ(ACCESSORIES[i].shapes.size(), static_cast<std::size_t>(shapes[i]))
            << ACCESSORIES[i].id;
    }
    EXPECT_EQ(ACCESSORIES[22].unlock.price, 150u);
    EXPECT_EQ(ACCESSORIES[35].unlock.threshold, 25);
    const AccessoryShape& ear = ACCESSORIES[27].shapes[1];
    EXPECT_EQ(ear.paint.code, 1);
    EXPECT_EQ(ear.offset, (std::array<float, 3>{-0.2f, 0.95f, 0}));
    testing::expect_golden(accessories_text(), "accessories.golden");
}

}  // namespace
}  // namespace morva::avatar
