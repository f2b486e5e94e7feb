/*
 * Checks how tool arguments are decoded into records, how the matching input schemas are written,
 * and how entities are searched as text. Refusals are compared word for word, because the message
 * is the only thing a caller gets back. The schema tests compare dumped JSON, so a changed
 * description or member order fails here too.
 */
#include "dravo/dravo-mcp/tools/args.h"

#include <gtest/gtest.h>

namespace dravo::mcp_tools::args {
namespace {

using mcp::Json;

// Boils a decode down to one string, "ok" or the refusal. Empty text stands for a call without
// arguments and is passed as null, since parsing an empty string would throw.
template <class Record>
std::string reason(const std::string& arguments) {
    auto decoded = decode_args<Record>(arguments.empty() ? Json() : Json::parse(arguments));
    return decoded ? "ok" : decoded.error();
}

// One table for the refusals and for the near misses that must still decode.
TEST(DecodeArgs, EveryReason) {
    struct Case {
        std::string got, expected;
    };
    // The groups probe the edges of each type. A call without arguments reports the missing field,
    // not a wrong type. Unknown members such as "force" are ignored. Null is fine for an optional
    // field like folder, but not for yaw, which has a default yet isn't optional. 6.0 is no
    // integer even though it is whole. 4294967296 is one more than a u32 holds, while the largest
    // u64 passes. Zero players decodes, so the range in the description isn't enforced at this
    // step. Arrays that are too short and too long get different texts.
    const std::vector<Case> cases = {
        {reason<IdArgs>(""), "missing field `id`"},
        {reason<IdArgs>(R"({"id":7})"), "invalid type: integer `7`, expected a string"},
        {reason<IdArgs>(R"({"id":null})"), "invalid type: null, expected a string"},
        {reason<IdArgs>(R"({"id":"crate"})"), "ok"},
        {reason<IdArgs>(R"([1])"), "invalid type: sequence, expected struct IdArgs"},
        {reason<SceneArgs>(R"({"folder":null})"), "ok"},
        {reason<SceneArgs>(R"({"search":true})"), "invalid type: boolean `true`, expected a string"},
        {reason<PathArgs>(R"({"path":"server/a.luau","force":true})"), "ok"},
        {reason<ScriptArgs>(R"({"path":"server/a.luau"})"), "missing field `source`"},
        {reason<EditArgs>(R"({"ops":[]})"), "ok"},
        {reason<EditArgs>(R"({"ops":{}})"), "invalid type: map, expected a sequence"},
        {reason<PlaytestArgs>(R"({"players":6.0})"), "invalid type: floating point `6.0`, expected usize"},
        {reason<PlaytestArgs>(R"({"players":-1})"), "invalid value: integer `-1`, expected usize"},
        {reason<PlaytestArgs>(R"({"players":0})"), "ok"},
        {reason<PlaytestArgs>(R"({"seconds":4294967296})"), "invalid value: integer `4294967296`, expected u32"},
        {reason<PlaytestArgs>(R"({"seconds":"9"})"), "invalid type: string \"9\", expected u32"},
        {reason<ConsoleArgs>(R"({"since":-1})"), "invalid value: integer `-1`, expected u64"},
        {reason<ConsoleArgs>(R"({"since":18446744073709551615})"), "ok"},
        {reason<ImageArgs>(R"({"frame_width":4294967296,"path":1})"),
         "invalid value: integer `4294967296`, expected u32"},
        {reason<LayoutArgs>(R"({})"), "missing field `layout`"},
        {reason<LayoutArgs>(R"({"layout":"a","instance":"b","position":[1,2]})"),
         "invalid length 2, expected an array of length 3"},
        {reason<LayoutArgs>(R"({"layout":"a","instance":"b","position":[1,2,3,4]})"),
         "invalid length 4, expected fewer elements in array"},
        {reason<LayoutArgs>(R"({"layout":"a","instance":"b","position":[1,"x",3]})"),
         "invalid type: string \"x\", expected f64"},
        {reason<LayoutArgs>(R"({"layout":"a","instance":"b","position":{}})"),
         "invalid type: map, expected an array of length 3"},
        {reason<LayoutArgs>(R"({"layout":"a","instance":"b","position":[1,2,3],"yaw":null})"),
         "invalid type: null, expected f64"},
        {reason<EditMapArgs>(R"({"ops":[]})"), "missing field `map`"},
        {reason<MapArgs>(R"({"map":["x"]})"), "invalid type: sequence, expected a string"},
        {reason<TopicArgs>(R"({"topic":1.5})"), "invalid type: floating point `1.5`, expected a string"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Looks at the decoded values, where the table above only tells success from refusal.
TEST(DecodeArgs, ValuesAndDefaults) {
    const auto layout = decode_args<LayoutArgs>(
        Json::parse(R"({"layout":"l","instance":"i","position":[1,2.5,-3]})"));
    ASSERT_TRUE(layout);
    // Whole numbers in the JSON are accepted for a double array.
    EXPECT_EQ(layout->position, (std::array<double, 3>{1, 2.5, -3}));
    // The call left yaw out, so this is the default.
    EXPECT_EQ(layout->yaw, 0.0);
    const auto playtest = decode_args<PlaytestArgs>(Json::parse(R"({"seed":0,"seconds":null})"));
    ASSERT_TRUE(playtest);
    // A seed of 0 is a given value and must not be confused with no seed.
    EXPECT_EQ(playtest->seed, 0u);
    // An explicit null and an absent member both end up as an empty optional.
    EXPECT_FALSE(playtest->seconds);
    EXPECT_FALSE(playtest->players);
    const auto edit = decode_args<EditArgs>(Json::parse(R"({"ops":[{"op":"x"},5]})"));
    ASSERT_TRUE(edit);
    // Elements of ops aren't checked while decoding: the bare 5 is kept beside the object, so
    // whoever applies the ops has to deal with it.
    EXPECT_EQ(edit->ops.size(), 2u);
}

// Object members sort by bytes, which puts "$schema" first.
TEST(InputSchemas, MembersInByteOrder) {
    EXPECT_EQ(input_schema_for<IdArgs>().dump(),
              R"({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"id":{"type":"string"}},"required":["id"],"type":"object"})");
    EXPECT_EQ(input_schema_for<LayoutArgs>()["properties"]["yaw"].dump(),
              R"({"default":0.0,"description":"Upright rotation about Y in radians. Defaults to zero.","format":"double","type":"number"})");
    // Optional fields admit null in their type, matching what the decoder accepts. The limits 1 to
    // 32 and 1 to 3600 are only stated in words; the schema itself sets just a minimum of 0.
    EXPECT_EQ(input_schema_for<PlaytestArgs>()["properties"].dump(),
              R"({"players":{"description":"Bot players, 1 to 32 (6).","format":"uint","minimum":0,"type":["integer","null"]},)"
              R"("seconds":{"description":"Seconds of game time, 1 to 3600 (240).","format":"uint32","minimum":0,"type":["integer","null"]},)"
              R"("seed":{"format":"uint64","minimum":0,"type":["integer","null"]}})");
    // With no mandatory field the member is left out altogether, rather than written as an empty
    // list.
    EXPECT_FALSE(input_schema_for<SceneArgs>().contains("required"));
    // This list isn't sorted: layout stands before instance.
    EXPECT_EQ(input_schema_for<LayoutArgs>()["required"].dump(), R"(["layout","instance","position"])");
    // Pins the length of a long text instead of repeating it; any edit to that description needs a
    // new number here.
    EXPECT_EQ(input_schema_for<EditArgs>()["properties"]["ops"]["description"].get<std::string>().size(), 944u);
    // The schema of a tool without arguments has neither "$schema" nor "required".
    EXPECT_EQ(empty_input_schema().dump(), R"({"properties":{},"type":"object"})");
}

// The search runs over the entity's compact dump, so a needle can span a key and its value.
TEST(JsonContains, CompactTextInKeyOrder) {
    const Json entity = Json::parse(R"({"id":"a","folder":"props","components":{}})");
    EXPECT_TRUE(json_contains(entity, R"("folder":"props")"));
    // One space after the colon is enough to miss, as the dump has none.
    EXPECT_FALSE(json_contains(entity, R"("folder": "props")"));
    EXPECT_FALSE(json_contains(entity, "PROPS"));
    // An empty needle matches, so an empty search filters nothing out.
    EXPECT_TRUE(json_contains(entity, ""));
}

}  // namespace
}  // namespace dravo::mcp_tools::args
