// Line preservation: an error raised on Luau line N is reported on line N.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/luau/frontend/compile.h"
#include "lib/luau/frontend/tests/lua_runner.h"

namespace luau {
namespace {

struct LineCase {
    const char* name;
    const char* source;
    int line;
};

class LinesTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinesTest, ErrorNamesLuauLine) {
    const LineCase& c = GetParam();
    std::string result = testing::run_luau(c.source);
    std::string prefix = "error: test:" + std::to_string(c.line) + ":";
    EXPECT_TRUE(result.starts_with(prefix)) << result << "\n--- emitted:\n"
                                            << testing::compile_text(c.source);
}

const LineCase cases[] = {
    {"plain", "local a = 1\nlocal b = 2\nerror('x')", 3},
    {"after_long_string", "local s = [[\none\ntwo\n]]\nerror(s)", 5},
    {"after_block_comment", "--[[\n\n\n]] local x = 1\nlocal y = nil\nreturn y.z", 6},
    {"multi_line_call",
     "local function f(a, b) return a.x end\nlocal v = f(\n  1,\n  nil\n)\nreturn v", 1},
    {"index_nil_inside_table", "local t = {\n  a = 1,\n  b = (nil).x,\n}", 3},
    {"in_function_body", "local function f()\n  local x\n\n  return x.y\nend\nf()", 4},
    {"if_expression_closure", "local c = false\nlocal t = {\n  if c then nil else error('e'),\n}",
     3},
    {"if_expression_statement", "local c = true\nlocal x = if c\n  then error('e')\n  else 1", 3},
    {"compound_index", "local t = {}\n\nt.x += 1", 3},
    {"compound_floor_div", "local t = {x = {}}\n\nt.x //= 2", 3},
    {"floor_div_in_return", "local function f(a)\n  return a // 2\nend\nreturn f(nil)", 2},
    {"continue_loop",
     "for i = 1, 3 do\n  if i == 1 then continue end\n  local x = nil\n  x.y = i\nend", 4},
    {"repeat_continue",
     "local i = 0\nrepeat\n  i += 1\n  if i < 2 then continue end\n  local z = nil\n  z()\nuntil i "
     "> 5",
     6},
    {"interpolation",
     "local t = setmetatable({}, {__tostring = function() return true end})\nlocal s = `{t}`", 2},
    {"generalized_iteration", "local n\n\nfor k in n do end", 3},
    {"type_alias_lines", "type A = {\n  x: number,\n  y: string,\n}\nerror('after')", 5},
    {"multi_line_annotation",
     "local function f(\n  a: number,\n  b: {\n    c: string\n  }\n): number\n  "
     "error('body')\nend\nf()",
     7},
    {"string_escape_newline", "local s = 'a\\\nb\\\nc'\nerror(s)", 4},
    {"method_call_chain",
     "local t = {f = function(self) return nil end}\nlocal r = t\n  :f()\n  .x", 4},
};
INSTANTIATE_TEST_SUITE_P(Errors, LinesTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinesTest, OutputKeepsLineCount) {
    const char* source =
        "local x = 1\n"
        "\n"
        "type T = number\n"
        "x += 1\n"
        "for i = 1, 2 do\n"
        "  if i == 1 then continue end\n"
        "end\n"
        "return x\n";
    std::string lua = testing::compile_text(source);
    EXPECT_EQ(std::count(lua.begin(), lua.end(), '\n'), 8) << lua;
}

}  // namespace
}  // namespace luau
