/*
 * Checks the text form of fighters from both directions: accepted texts must give the right side
 * and slot and survive a round trip through `fighter_text`, and refused texts must be quoted whole
 * in the error.
 */
#include "morva/morva-kit-rpg/battles/fighter_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morva::kit_rpg {
namespace {

using schema::Value;

TEST(ParseFighter, AcceptsBothSidesWithAnOptionalPlus) {
    struct Case {
        const char* text;
        rpg::Side side;
        std::uint32_t slot;
    };
    // The last case is the largest 64-bit number: it still reads as a number and is then clamped
    // to the largest 32-bit slot.
    for (const Case& c :
         std::vector<Case>{{"hero:0", rpg::Side::Hero, 0},
                           {"enemy:+3", rpg::Side::Enemy, 3},
                           {"enemy:007", rpg::Side::Enemy, 7},
                           {"hero:18446744073709551615", rpg::Side::Hero, 4294967295u}}) {
        // The text sits at index 1 behind a number, so a reader that ignored `index` would fail.
        const std::vector<Value> args{Value::integer(1), Value::string(c.text)};
        const auto ref = parse_fighter(args, 1);
        ASSERT_TRUE(ref) << c.text;
        EXPECT_EQ(ref->side, c.side) << c.text;
        EXPECT_EQ(ref->slot, c.slot) << c.text;
        // Compares references, not texts, because "enemy:007" is written back as "enemy:7".
        EXPECT_EQ(parse_fighter(std::vector<Value>{Value::string(fighter_text(*ref))}, 0), ref);
    }
}

TEST(ParseFighter, RefusesQuotingTheWholeText) {
    // 18446744073709551616 is one more than 64 bits hold, so it is refused, not clamped. "Hero:0"
    // shows that the side is case-sensitive.
    for (const char* text : {"hero:", "hero:-1", "Hero:0", "enemy:1x", "ally:0", "hero:+", "hero",
                             "enemy:18446744073709551616", ":1", "hero:1:2"}) {
        const std::vector<Value> args{Value::string(text)};
        const auto ref = parse_fighter(args, 0);
        ASSERT_FALSE(ref) << text;
        EXPECT_EQ(ref.error(), "\"" + std::string(text) + "\" is not a fighter like \"enemy:0\"");
    }
    // A non-text argument and an index past the end both read as the empty text and give the same
    // error.
    const std::vector<Value> args{Value::integer(0)};
    EXPECT_EQ(parse_fighter(args, 0).error(), "\"\" is not a fighter like \"enemy:0\"");
    EXPECT_EQ(parse_fighter(args, 5).error(), "\"\" is not a fighter like \"enemy:0\"");
}

}  // namespace
}  // namespace morva::kit_rpg
