// Luau programs compiled and run on LuaJIT: the results must be Luau's.
#include <gtest/gtest.h>

#include "lib/luau/frontend/tests/lua_runner.h"

namespace luau {
namespace {

struct Case {
    const char* name;
    const char* source;
    const char* expected;
};

class RunTest : public ::testing::TestWithParam<Case> {};

TEST_P(RunTest, GivesLuauResult) {
    const Case& c = GetParam();
    EXPECT_EQ(testing::run_luau(c.source), c.expected) << c.source << "\n--- emitted:\n"
                                                       << testing::compile_text(c.source);
}

const Case basics[] = {
    {"return_values", "return 1, 'a', true, nil", "1,a,true,nil"},
    {"locals_and_arith", "local a, b = 7, 2\nreturn a + b, a - b, a * b, a / b, a % b, a ^ b",
     "9,5,14,3.5,1,49"},
    {"functions", "local function f(x) return x * 2 end\nreturn f(21)", "42"},
    {"closures",
     "local function counter() local n = 0 return function() n += 1 return n end end\n"
     "local c = counter() c() c()\nreturn c()",
     "3"},
    {"methods", "local t = {v = 5}\nfunction t:get(d) return self.v + d end\nreturn t:get(1)", "6"},
    {"varargs", "local function f(...) return select('#', ...), ... end\nreturn f(1, nil, 3)",
     "3,1,nil,3"},
    {"while_loop", "local i, s = 0, 0 while i < 5 do i += 1 s += i end return s", "15"},
    {"numeric_for", "local s = 0 for i = 10, 1, -2 do s = s + i end return s", "30"},
    {"table_constructor", "local t = {1, 2, x = 3, ['y'] = 4; 5}\nreturn #t, t.x, t.y, t[3]",
     "3,3,4,5"},
    {"string_methods", "local s = 'abc'\nreturn s:upper(), #s, ('x'):rep(3)", "ABC,3,xxx"},
    {"concat", "return 'a' .. 1 .. 'b'", "a1b"},
    {"unary", "local x = 3 return -x, not x, #'four', - -x", "-3,false,4,3"},
    {"precedence", "return 2 ^ 3 ^ 2, -2 ^ 2, 1 + 2 * 3, (1 + 2) * 3, 1 .. 2 == '12'",
     "512,-4,7,9,true"},
    {"comparisons", "return 1 < 2, 2 <= 1, 'a' ~= 'b', 3 == 3", "true,false,true,true"},
    {"and_or", "return nil or 5, false and 1, 1 and 2", "5,false,2"},
    {"repeat_until", "local i = 0 repeat local j = i i += 1 until j >= 3 return i", "4"},
    {"goto_is_a_name", "local goto = 5 local t = {goto = 1}\nt.goto += goto\nreturn t.goto, goto",
     "6,5"},
    {"semicolon_before_paren",
     "local n = 0\nlocal function f() n += 1 return f end\nlocal x = f;(f)()\nreturn n", "1"},
    {"shebang", "#!/usr/bin/env luau\nreturn 1", "1"},
};
INSTANTIATE_TEST_SUITE_P(Basics, RunTest, ::testing::ValuesIn(basics),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace luau
