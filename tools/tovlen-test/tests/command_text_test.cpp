// The command rows' text of every command, floats and quoted texts, and the JSON of script
// values that `edit` converts.

#include "tools/tovlen-test/command_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "lib/luau/runtime/lua_api.h"
#include "tools/tovlen-test/luau_json.h"

namespace tovlen_test {
namespace {

namespace testctl = dravo::testctl;
namespace cmd = testctl::cmd;

TEST(CommandText, EveryCommandReadsAsItsVariant) {
    struct Case {
        testctl::ClientCommand command;
        const char* want;
    };
    const Case cases[] = {
        {cmd::WalkTo{testctl::TargetPoint{1, 0, -3.5f}, 2, false},
         "WalkTo { target: Point([1.0, 0.0, -3.5]), within: 2.0, jump: false }"},
        {cmd::LookAt{testctl::TargetEntity{12}}, "LookAt(Entity(12))"},
        {cmd::Press{testctl::PressButton::Jump}, "Press(Jump)"},
        {cmd::Press{testctl::PressButton::Interact}, "Press(Interact)"},
        {cmd::Stop{}, "Stop"},
        {cmd::Undo{}, "Undo"},
        {cmd::Say{"a\"b\\c\td\r\ne\x01 é"}, R"(Say("a\"b\\c\td\r\ne\u{1} é"))"},
        {cmd::Say{std::string("nul\0", 4)}, R"(Say("nul\0"))"},
        {cmd::Edit{R"({"op":1})"}, R"(Edit("{\"op\":1}"))"},
        {cmd::Select{"door"}, R"(Select("door"))"},
        {cmd::Agent{R"("cancel")"}, R"(Agent("\"cancel\""))"},
        {cmd::Key{"KeyE"}, R"(Key("KeyE"))"},
        {cmd::Advanced{true}, "Advanced(true)"},
    };
    for (const Case& c : cases) EXPECT_EQ(command_text(c.command), c.want);
}

TEST(CommandText, FloatsAreShortestWithAPointOrAnExponent) {
    struct Case {
        float value;
        const char* want;
    };
    // The change to an exponent falls between 0.0001 and 1e-5 at the small end, and between 1e15
    // and 2.5e16 at the large end. 1e15f really holds 999999986991104, but the text is the
    // shortest that reads back as the same float.
    const Case cases[] = {
        {1, "1.0"},
        {0.5f, "0.5"},
        {1.5f, "1.5"},
        {-0.0f, "-0.0"},
        {0, "0.0"},
        {1e-5f, "1e-5"},
        {2.5e16f, "2.5e16"},
        {0.0001f, "0.0001"},
        {1e15f, "1000000000000000.0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    // Comparing texts rather than values lets NaN match and tells -0.0 from 0.0.
    for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.want) << c.want;
}

TEST(LuauToJson, TablesBecomeArraysOrSortedObjects) {
    auto state = luau::State::create();
    ASSERT_TRUE(state);
    lua_State* lua = luau::raw_state(**state);
    struct Case {
        const char* source;
        const char* want;
    };
    // An empty table becomes an object, not an array. 2^53 is whole and prints without a point,
    // while -0.0 stays a float so that its sign survives.
    const Case cases[] = {
        {"return {1, 2, 3}", "[1,2,3]"},
        {"return {1.5}", "[1.5]"},
        {"return {{}}", "[{}]"},
        {"return {b = true, a = 'x', c = {n = -0.0}}", R"({"a":"x","b":true,"c":{"n":-0.0}})"},
        {"return 2^53", "9007199254740992"},
    };
    for (const Case& c : cases) {
        // Loading pushes the chunk, and the call replaces it with its one result, which
        // luau_to_json reads at -1.
        ASSERT_EQ(luaL_loadstring(lua, c.source), 0) << c.source;
        ASSERT_EQ(lua_pcall(lua, 0, 1, 0), 0) << c.source;
        const auto json = luau_to_json(lua, -1);
        // All cases share one state, so the result is popped before any check can leave the loop.
        lua_pop(lua, 1);
        ASSERT_TRUE(json) << json.error();
        EXPECT_EQ(json->dump(), c.want) << c.source;
    }
}

}  // namespace
}  // namespace tovlen_test
