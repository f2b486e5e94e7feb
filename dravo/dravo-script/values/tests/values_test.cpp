// The value kinds Vector3, Color and Rotation as scripts see them, and the error texts.

#include <gtest/gtest.h>

#include <limits>

#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/script_type.h"
#include "morva/morva-schema/field_type.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::EvalFixture;

// Runs the sources in order in one fixture. As the tables below show, several results are joined
// with " | " and a raised error becomes text starting with "error: ", so successes and failures
// can share a table.
void expect_cases(EvalFixture& f, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(f.eval(c.source), c.expected) << c.source;
    }
}

// Pins the exact wording of the error builders, which scripts see as plain text.
TEST(ApiErrors, Forms) {
    // An empty text still keeps the label, the colon and the trailing space.
    EXPECT_EQ(api_error("Camera.follow", ""), "Camera.follow: ");
    EXPECT_EQ(api_error_from("Camera.moveTo", "the world is only available while the host runs"),
              "Camera.moveTo: the world is only available while the host runs");
    // A text that already carries a label is not stripped or merged; the outer label is simply put
    // in front.
    EXPECT_EQ(api_error_from("Hud.bar", "Hud.text: bad"), "Hud.bar: Hud.text: bad");
    // The prefix comes from the schema field's name, here "name", followed by a colon and the
    // message.
    EXPECT_EQ(prefix_field_error(morva::schema::field("name", morva::schema::FieldType::string(8),
                                                      morva::schema::Value::string("")),
                                 "expected UTF-8 text"),
              "name: expected UTF-8 text");
    // The panel id comes first and the element id second; swapping the arguments would still
    // compile, and only the text would show it.
    EXPECT_EQ(no_panel_element_error("shop", "buy"),
              "Panel.set: panel \"shop\" has no element \"buy\"");
    EXPECT_EQ(no_script_error("<block>.<function>"),
              "<block>.<function>: a callback needs a running script");
}

// Whole numbers of the 64-bit range read as integers; the range's ends, fractions and what is
// not finite do not.
TEST(ScriptInteger, WholeNumbersOfTheIntegerRange) {
    // The accepted interval is half open. The largest 64-bit integer, 2^63 - 1, has no exact
    // double and rounds up to 2^63, so a check that merely compared with "not above the maximum"
    // would let 2^63 through. The literal 9007199254740993 is itself rounded to 9007199254740992
    // before the call.
    const std::pair<double, bool> cases[] = {
        {0.0, true},
        {-0.0, true},
        {3.0, true},
        {-9223372036854775808.0, true},  // -2^63
        {9223372036854775808.0, false},  // 2^63
        {9007199254740993.0, true},      // past 2^53: every double there is whole
        {0.5, false},
        {-2.5, false},
        {1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& [number, whole] : cases) EXPECT_EQ(is_script_integer(number), whole) << number;
}

// Components are 64-bit: 1/3 prints with sixteen digits, and Magnitude of 1e155 is inf because its
// square, 1e310, exceeds the double range. Equality goes component by component with the usual
// number rules, so -0 equals 0 and a NaN component makes a vector unequal even to its twin.
TEST(Vector3Value, MembersOperatorsAndTexts) {
    EvalFixture f;
    // Absent or nil components become 0, numeric strings are converted and extra arguments are
    // ignored. Lerp does not clamp its factor: from 0, 0, 0 to 1, 2, 3 at 2 gives 2, 4, 6.
    // Operators receive their operands as written, so in `1 / v` the number is argument #1 and
    // fails, while `2 * v` is accepted. For methods the receiver is argument #1, so the first
    // argument written after the colon is reported as #2. Multiplication refuses the string '4',
    // though division converts it.
    expect_cases(
        f, {
               {"return tostring(Vector3.new(1, 2.5, -3))", "1, 2.5, -3"},
               {"return tostring(Vector3.new())", "0, 0, 0"},
               {"return tostring(Vector3.new(nil, 2))", "0, 2, 0"},
               {"return tostring(Vector3.new('3'))", "3, 0, 0"},
               {"return tostring(Vector3.new(1/3, 1e-7, 1e21))",
                "0.3333333333333333, 0.0000001, 1000000000000000000000"},
               {"return tostring(-Vector3.new(0, 1, 0/0))", "-0, -1, NaN"},
               {"return tostring(Vector3.new(math.huge, -math.huge, 1, 99))", "inf, -inf, 1"},
               {"return Vector3.new(3, 4, 0).Magnitude", "5"},
               {"return Vector3.new(1e155, 0, 0).Magnitude", "inf"},
               {"local v = Vector3.new(1, 2, 3) return v.X, v.Y, v.Z", "1 | 2 | 3"},
               {"return tostring(Vector3.new(1, 2, 3):Lerp(Vector3.new(3, 2, 1), 0.5))", "2, 2, 2"},
               {"return tostring(Vector3.new(0, 0, 0):Lerp(Vector3.new(1, 2, 3), 2))", "2, 4, 6"},
               {"local v = Vector3.new(1, 2, 3) return tostring(v:Lerp(v, 0.25) + v)", "2, 4, 6"},
               {"return tostring(Vector3.new(1, 2, 3) + Vector3.new(1, 1, 1))", "2, 3, 4"},
               {"return tostring(Vector3.new(1, 2, 3) - Vector3.new(1, 1, 1))", "0, 1, 2"},
               {"return tostring(Vector3.new(1, 2, 3) * 2)", "2, 4, 6"},
               {"return tostring(2 * Vector3.new(1, 2, 3))", "2, 4, 6"},
               {"return tostring(Vector3.new(1, 2, 3) * Vector3.new(2, 3, 4))", "2, 6, 12"},
               {"return tostring(Vector3.new(2, 4, 6) / '4')", "0.5, 1, 1.5"},
               {"return tostring(Vector3.new(1, 0, -1) / 0)", "inf, NaN, -inf"},
               {"return Vector3.new(0, 0, 0) == Vector3.new(-0, 0, 0)", "true"},
               {"return Vector3.new(0/0, 0, 0) == Vector3.new(0/0, 0, 0)", "false"},
               {"return Vector3.new(1, 2, 3) ~= Vector3.new(1, 2, 3)", "false"},
               {"return Vector3.new(1, 0, 0) == Color.new(1, 0, 0)", "false"},
               {"return Vector3.new(1, 2, 3) == {X = 1, Y = 2, Z = 3}", "false"},
               {"return typeof(Vector3.new())", "Vector3"},
               // Errors: argument errors name the member, the body's texts stand alone.
               {"return Vector3.new({})",
                "error: snippet:1: invalid argument #1 (number expected, got table)"},
               {"return Vector3.new(1, true)",
                "error: snippet:1: invalid argument #2 (number expected, got boolean)"},
               {"return Vector3.new(1, 2, 3):Lerp(Color.new(1, 0, 0), 0.5)",
                "error: snippet:1: invalid argument #2 to 'Vector3.Lerp' (Vector3 expected, got "
                "userdata)"},
               {"return Vector3.new(1, 2, 3):Lerp({X = 1, Y = 2, Z = 3}, 0.5)",
                "error: snippet:1: invalid argument #2 to 'Vector3.Lerp' (Vector3 expected, got "
                "table)"},
               {"return Vector3.new():Lerp(Vector3.new(), 'x')",
                "error: snippet:1: invalid argument #3 to 'Vector3.Lerp' (number expected, got "
                "string)"},
               {"return Vector3.new(1, 2, 3) + 1",
                "error: snippet:1: invalid argument #2 to 'Vector3.__add' (Vector3 expected, got "
                "integer)"},
               {"return 1.5 - Vector3.new(1, 2, 3)",
                "error: invalid argument #1 to 'Vector3.__sub' (Vector3 expected, got number)"},
               {"return Vector3.new(1, 2, 3) * '4'",
                "error: snippet:1: Vector3 multiplies by a number or a Vector3"},
               {"return Vector3.new() * Rotation.identity",
                "error: snippet:1: Vector3 multiplies by a number or a Vector3"},
               {"return 1 / Vector3.new(1, 1, 1)",
                "error: invalid argument #1 to 'Vector3.__div' (Vector3 expected, got integer)"},
               {"local v = Vector3.new() v.X = 1",
                "error: snippet:1: Vector3 values cannot be changed"},
               {"return Vector3.new().W", "error: snippet:1: W is not a valid member of Vector3"},
               {"return Vector3.new()[1]", "error: snippet:1: 1 is not a valid member of Vector3"},
           });
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. Just the failure is pinned, not the rest of the wording.
    EXPECT_EQ(f.eval("return Vector3.new() < Vector3.new()").rfind("error: ", 0), 0u);
    EXPECT_EQ(f.eval("return #Vector3.new()").rfind("error: ", 0), 0u);
    // Being printable with tostring does not make a vector usable with the concatenation operator.
    EXPECT_EQ(f.eval("return Vector3.new() .. 'x'").rfind("error: ", 0), 0u);
}

TEST(ColorValue, ChannelsHexAndErrors) {
    EvalFixture f;
    // Channels are held as 32-bit floats, so 0.1 reads back as 0.10000000149011612, and 1e39,
    // finite as a double but beyond the float range, is refused like infinity. Clamping applies to
    // finite input only: 2 becomes 1, but NaN is an error. Unlike Vector3.new, a missing channel
    // is an error too. fromHex needs "#" and exactly six hex digits in either case, and printing
    // gives lowercase. A number passed to it fails on the format, a table on the argument type.
    expect_cases(
        f,
        {
            {"return tostring(Color.new(1, 0, 0))", "#ff0000"},
            {"return tostring(Color.new(0.5, 0.5, 0.5))", "#bcbcbc"},
            {"return tostring(Color.new(0, 0, 0))", "#000000"},
            {"local c = Color.new(2, -1, 0.5) return c.R, c.G, c.B, tostring(c)",
             "1 | 0 | 0.5 | #ff00bc"},
            {"return Color.new(0.1, 0, 0).R", "0.10000000149011612"},
            {"return Color.new('1', 0, 0) == Color.new(1, 0, 0)", "true"},
            {"return Color.new(1, 0, 0, 'ignored') == Color.new(1, 0, 0)", "true"},
            {"return Color.fromHex('#FFFFFF') == Color.new(1, 1, 1), "
             "tostring(Color.fromHex('#FFFFFF'))",
             "true | #ffffff"},
            {"local c = Color.fromHex('#808080') return math.abs(c.R - 0.2158605) < 1e-6, "
             "tostring(c)",
             "true | #808080"},
            {"return tostring(Color.fromHex('#3DdC97'))", "#3ddc97"},
            {"return Color.fromHex('#102030') == Color.fromHex('#102030')", "true"},
            {"return Color.new(1, 0, 0) == Vector3.new(1, 0, 0)", "false"},
            {"return Color.new(1, 0, 0) == '#ff0000'", "false"},
            {"return typeof(Color.new(0, 0, 0))", "Color"},
            {"return Color.new(0/0, 0, 0)", "error: snippet:1: Color.new: channels must be finite"},
            {"return Color.new(0, math.huge, 0)",
             "error: snippet:1: Color.new: channels must be finite"},
            {"return Color.new(0, 0, 1e39)",
             "error: snippet:1: Color.new: channels must be finite"},
            {"return Color.new(1, 0)",
             "error: snippet:1: invalid argument #3 (number expected, got nil)"},
            {"return Color.new({}, 0, 0)",
             "error: snippet:1: invalid argument #1 (number expected, got table)"},
            {"return Color.fromHex('ffffff')",
             "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex('#fff')",
             "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex('#ffffff00')",
             "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex(' #ffffff')",
             "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex('#gggggg')",
             "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex(123)", "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex(5)", "error: snippet:1: Color.fromHex: expected \"#rrggbb\""},
            {"return Color.fromHex({})",
             "error: snippet:1: invalid argument #1 (string expected, got table)"},
            {"local c = Color.new(0, 0, 0) c.R = 1",
             "error: snippet:1: Color values cannot be changed"},
        });
    // Colors have no addition, unlike vectors; only the start of the error text is compared.
    EXPECT_EQ(f.eval("return Color.new(0, 0, 0) + Color.new(0, 0, 0)").rfind("error: ", 0), 0u);
    // Every byte decodes and prints back unchanged.
    EXPECT_EQ(f.eval(R"(
        for n = 0, 255 do
            local hex = string.format("#%02x%02x%02x", n, 255 - n, (n * 7) % 256)
            local c = Color.fromHex(hex)
            if tostring(c) ~= hex then return hex end
            if tostring(Color.fromHex(tostring(c))) ~= hex then return "twice " .. hex end
        end
        return "ok")"),
              "ok");
}

// Rotation.new scales its input to unit length, so (0, 0, 0, 2) becomes the identity, but leaves a
// length that is already very close to 1 alone, as 1.0000005 shows. A quaternion and its negation
// describe the same rotation and compare equal. Components are 32-bit: tostring prints the short
// form 0.6, while r.X widens to 0.6000000238418579.
TEST(RotationValue, BuildersMembersAndTexts) {
    EvalFixture f;
    // Forward is -Z, so looking at (0, 0, -5) is the identity and a yaw of pi / 2 looks along -X.
    // Looking straight up or down leaves no usable default up vector, yet must still give a
    // definite right and up; a parallel or NaN up vector is tolerated as well. Lerp clamps finite
    // factors to 0 to 1 and returns its start for NaN or infinity. At a pitch of pi / 2 yaw and
    // roll turn about the same axis, so ToEuler reports roll 0 and yaw 0.7 - 0.2 = 0.5.
    // fromAxisAngle reports a bad axis before a bad angle.
    expect_cases(
        f,
        {
            {"return tostring(Rotation.identity)", "Rotation(0, 0, 0, 1)"},
            {"return tostring(Rotation.new(0, 0, 0, 2)), Rotation.new(0, 0, 0, 2) == "
             "Rotation.identity",
             "Rotation(0, 0, 0, 1) | true"},
            {"local r = Rotation.new(0.6, 0, 0, 0.8) return tostring(r), r.X",
             "Rotation(0.6, 0, 0, 0.8) | 0.6000000238418579"},
            {"return tostring(Rotation.new(0, 0, 0, 1.0000005))", "Rotation(0, 0, 0, 1.0000005)"},
            {"return Rotation.new(0, 0, 0, -1) == Rotation.identity", "true"},
            {"local i = Rotation.identity:Inverse() return tostring(i), i == Rotation.identity",
             "Rotation(-0, -0, -0, 1) | true"},
            {"return Rotation.identity == Rotation.identity", "true"},
            {"return typeof(Rotation.identity)", "Rotation"},
            {"return Rotation.fromEuler(0/0, math.huge, 0) == Rotation.identity", "true"},
            {"local v = Rotation.fromEuler(0, math.pi / 2, 0).LookVector "
             "return math.abs(v.X + 1) < 1e-6 and math.abs(v.Y) < 1e-6 and math.abs(v.Z) < 1e-6",
             "true"},
            {"local v = Rotation.fromAxisAngle(Vector3.new(0, 1, 0), math.pi / 2) * Vector3.new(1, "
             "0, 0) "
             "return math.abs(v.X) < 1e-6 and math.abs(v.Y) < 1e-6 and math.abs(v.Z + 1) < 1e-6",
             "true"},
            {"return Rotation.lookAt(Vector3.new(0, 0, 0), Vector3.new(0, 0, -5)) == "
             "Rotation.identity",
             "true"},
            {"return Rotation.lookAt(Vector3.new(0, 0, 0), Vector3.new(0, 0, 5)) == "
             "Rotation.new(0, 1, 0, 0)",
             "true"},
            {"local r = Rotation.lookAt(Vector3.new(), Vector3.new(0, 3, 0)) "
             "return (r.RightVector - Vector3.new(1, 0, 0)).Magnitude < 1e-6, "
             "(r.UpVector - Vector3.new(0, 0, 1)).Magnitude < 1e-6",
             "true | true"},
            {"local r = Rotation.lookAt(Vector3.new(), Vector3.new(0, -3, 0)) "
             "return (r.RightVector - Vector3.new(-1, 0, 0)).Magnitude < 1e-6, "
             "(r.UpVector - Vector3.new(0, 0, 1)).Magnitude < 1e-6",
             "true | true"},
            {"return typeof(Rotation.lookAt(Vector3.new(), Vector3.new(1, 0, 0), Vector3.new(1, 0, "
             "0)))",
             "Rotation"},
            {"return typeof(Rotation.lookAt(Vector3.new(), Vector3.new(1, 0, 0), Vector3.new(0/0, "
             "0, 0)))",
             "Rotation"},
            {"local a, b = Rotation.fromEuler(0.3, 0.2, 0.1), Rotation.fromEuler(-1, 2, 0.5) "
             "return a:Lerp(b, 2) == a:Lerp(b, 1), a:Lerp(b, -1) == a, a:Lerp(b, 0/0) == a, "
             "a:Lerp(b, math.huge) == a",
             "true | true | true | true"},
            {"local q = Rotation.fromEuler(0.3, 0.2, 0.1) local n = Rotation.new(-q.X, -q.Y, -q.Z, "
             "-q.W) "
             "return q:Lerp(n, 0.5) == q, q:Lerp(n, 1) == q",
             "true | true"},
            {"local p, y, r = Rotation.fromEuler(math.pi / 2, 0.7, 0.2):ToEuler() "
             "return math.abs(r) < 1e-6, math.abs(y - 0.5) < 1e-3",
             "true | true"},
            // Errors.
            {"return Rotation.new(0, 0, 0, 0)",
             "error: snippet:1: Rotation.new: a rotation can't be a zero quaternion"},
            {"return Rotation.new(1e20, 0, 0, 0)",
             "error: snippet:1: Rotation.new: a rotation can't be a zero quaternion"},
            {"return Rotation.new(0/0, 0, 0, 1)",
             "error: snippet:1: Rotation.new: a rotation needs finite numbers, got (NaN, 0, 0, 1)"},
            {"return Rotation.new(0, -math.huge, 0, 1)",
             "error: snippet:1: Rotation.new: a rotation needs finite numbers, got (0, -inf, 0, "
             "1)"},
            {"return Rotation.new(0, 0, 0)",
             "error: snippet:1: invalid argument #4 (number expected, got nil)"},
            {"return Rotation.fromAxisAngle(Vector3.new(0, 0, 0), 1)",
             "error: snippet:1: Rotation.fromAxisAngle: a rotation's axis can't be zero"},
            {"return Rotation.fromAxisAngle(Vector3.new(0/0, 0, 0), math.huge)",
             "error: snippet:1: Rotation.fromAxisAngle: a rotation's axis must be finite"},
            {"return Rotation.fromAxisAngle(Vector3.new(0, 1, 0), math.huge)",
             "error: snippet:1: Rotation.fromAxisAngle: a rotation's angle must be finite, got "
             "inf"},
            {"return Rotation.lookAt(Vector3.new(1, 2, 3), Vector3.new(1, 2, 3))",
             "error: snippet:1: Rotation.lookAt: a rotation's look direction can't be zero"},
            {"return Rotation.lookAt(Vector3.new(), Vector3.new(math.huge, 0, 0))",
             "error: snippet:1: Rotation.lookAt: a rotation's look direction must be finite"},
            {"return Rotation.lookAt(Vector3.new(), Vector3.new(1, 0, 0), 5)",
             "error: snippet:1: invalid argument #3 (Vector3 expected, got integer)"},
            {"return Rotation.identity * 2",
             "error: snippet:1: Rotation multiplies by a Rotation or a Vector3"},
            {"return 2 * Rotation.identity",
             "error: invalid argument #1 to 'Rotation.__mul' (Rotation expected, got integer)"},
            {"return Rotation.identity.Lerp(Vector3.new(), Rotation.identity, 0)",
             "error: snippet:1: invalid argument #1 to 'Rotation.Lerp' (Rotation expected, got "
             "userdata)"},
            {"local r = Rotation.identity r.W = 0",
             "error: snippet:1: Rotation values cannot be changed"},
            {"return Rotation.identity.V", "error: snippet:1: V is not a valid member of Rotation"},
        });
    // The Rotation table itself is closed to scripts: adding a member raises an error, just as
    // assigning to a value's member does.
    EXPECT_EQ(f.eval("Rotation.extra = 1").rfind("error: ", 0), 0u);
}

// The angles stay inside the range where Euler angles are unique: the largest pitch, 1.5, is just
// under pi / 2 (about 1.5708), and yaw and roll stay within pi either way. At the pole itself the
// round trip could not return the original yaw and roll. A failure returns "compose" or the angles
// that came back, so the mismatch shows in the test output.
TEST(RotationValue, Invariants) {
    EvalFixture f;
    // (a * b) * v == a * (b * v), and Euler angles come back, within 32-bit precision.
    EXPECT_EQ(f.eval(R"(
        local function near(a, b) return (a - b).Magnitude < 1e-4 end
        local angles = {{0.1, 0.2, 0.3}, {-1.2, 2.9, -0.4}, {1.5, -3.0, 3.0}, {0, 0, 0}}
        local v = Vector3.new(1.5, -2, 0.25)
        for _, p in angles do
            for _, q in angles do
                local a, b = Rotation.fromEuler(p[1], p[2], p[3]), Rotation.fromEuler(q[1], q[2], q[3])
                if not near((a * b) * v, a * (b * v)) then return "compose" end
            end
            local x, y, z = Rotation.fromEuler(p[1], p[2], p[3]):ToEuler()
            if math.abs(x - p[1]) > 1e-4 or math.abs(y - p[2]) > 1e-4 or math.abs(z - p[3]) > 1e-4 then
                return "euler " .. x .. " " .. y .. " " .. z
            end
        end
        return "ok")"),
              "ok");
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

// Bounds that are NaN or infinite must raise the empty-interval error in either position, with one
// argument or two, instead of producing a number.
TEST(WorldRandom, BoundsThatAreNotFiniteGiveNoInterval) {
    testing::EvalFixture f;
    // Both the one-argument form, where the value is the upper bound, and the two-argument form
    // are covered.
    for (const char* call :
         {"math.random(0/0)", "math.random(math.huge)", "math.random(1, math.huge)",
          "math.random(-math.huge, 1)", "math.random(1, 0/0)"}) {
        EXPECT_EQ(f.eval(std::string("return ") + call),
                  "error: snippet:1: math.random: interval is empty")
            << call;
    }
    // The span from -1e308 to 1e308 is 2e308, more than the largest double (about 1.8e308), so
    // computing high - low directly would overflow to infinity. The draws must still be finite and
    // within bounds; `r ~= r` is true only for NaN. Whole bounds such as -3 and 3 must give whole
    // numbers with both ends allowed. An offending draw is returned in place of "ok", which puts
    // its value in the failure message.
    EXPECT_EQ(f.eval(R"(
        for i = 1, 200 do
            local r = math.random(-1e308, 1e308)
            if r ~= r or r == math.huge or r == -math.huge or r < -1e308 or r > 1e308 then return r end
            local s = math.random(-3, 3)
            if s < -3 or s > 3 or s ~= math.floor(s) then return s end
        end
        return "ok")"),
              "ok");
}

}  // namespace
}  // namespace dravo::script
