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
    {"folded_constant_starts_statement",
     "local S = 'x'\nlocal n = 0\nlocal function f() n += 1 return f end\nf()\nS:upper()\nreturn n",
     "1"},
    {"paren_statement_first_in_block",
     "(print)('')\nlocal function f() local x = nil; (type)(x) end\nf()\n"
     "local function g() const t = {}; (t).x = 1 return t.x end\nreturn g()",
     "1"},
    {"semicolon_before_paren",
     "local n = 0\nlocal function f() n += 1 return f end\nlocal x = f;(f)()\nreturn n", "1"},
    {"shebang", "#!/usr/bin/env luau\nreturn 1", "1"},
};
INSTANTIATE_TEST_SUITE_P(Basics, RunTest, ::testing::ValuesIn(basics),
                         [](const auto& info) { return std::string(info.param.name); });

const Case luau_features[] = {
    {"floor_div", "return 7 // 2, -7 // 2, 7.5 // 2, 1 // 0, '9' // 2", "3,-4,3,inf,4"},
    {"floor_div_metamethod",
     "local mt = {__idiv = function(a, b) return 'idiv' end}\nlocal v = setmetatable({}, mt)\n"
     "return v // 1, 2 // v",
     "idiv,idiv"},
    {"floor_div_error", "local x return x // 1",
     "error: test:1: attempt to perform arithmetic (idiv) on nil and number"},
    {"compound_all",
     "local a = 10 a += 5 a -= 3 a *= 2 a /= 4 a //= 2 a %= 2 a ^= 3\nlocal s = 'x' s ..= 'y' .. "
     "'z'\nreturn a, s",
     "1,xyz"},
    {"compound_target_once",
     "local n = 0 local t = {v = {0}}\nlocal function get() n += 1 return t end\n"
     "get().v[1] += 5\nget()['v'][1] ..= 'x'\nreturn n, t.v[1]",
     "2,5x"},
    {"compound_key_once",
     "local n, t = 0, {0, 0}\nlocal function k() n += 1 return n end\nt[k()] += 10\nreturn n, "
     "t[1], t[2]",
     "1,10,0"},
    {"compound_global", "g = 1 g += 2 return g", "3"},
    {"compound_concat_right_assoc", "local s = 'a' s ..= 'b' .. 'c' return s", "abc"},
    {"continue_while",
     "local i, s = 0, 0\nwhile i < 10 do\n  i += 1\n  if i % 2 == 0 then continue end\n  local x = "
     "i\n  s += x\nend\nreturn s",
     "25"},
    {"continue_for", "local s = 0 for i = 1, 5 do if i == 3 then continue end s += i end return s",
     "12"},
    {"continue_for_in",
     "local s = '' for _, v in {'a','b','c'} do if v == 'b' then continue end s ..= v end return s",
     "ac"},
    {"continue_repeat_sees_body_locals",
     "local i, s = 0, 0\nrepeat\n  local done = i >= 4\n  i += 1\n  if i == 2 then continue end\n  "
     "local add = i\n"
     "  s += add\nuntil done\nreturn s, i",
     "13,5"},
    {"continue_nested_loops",
     "local s = 0 for i = 1, 3 do for j = 1, 3 do if j == 2 then continue end s += j end if i == 2 "
     "then continue end s += 100 end return s",
     "212"},
    {"continue_then_return",
     "local function f() for i = 1, 10 do if i < 3 then continue end return i end end return f()",
     "3"},
    {"continue_is_a_name", "local continue = 1 continue = continue + 1 return continue", "2"},
    {"if_expression_simple", "local x = 5 return if x > 3 then 'big' else 'small'", "big"},
    {"if_expression_elseif",
     "local function f(x) return if x == 1 then 'one' elseif x == 2 then 'two' else 'many' "
     "end\nreturn f(1), f(2), f(3)",
     "one,two,many"},
    {"if_expression_falsy_branch",
     "local c = true\nlocal t = {if c then false else true, if c then nil else 1}\nreturn t[1], "
     "t[2]",
     "false,nil"},
    {"if_expression_in_call",
     "local c = true return tostring(if c then nil else 1), (if c then false else 2)", "nil,false"},
    {"if_expression_local_shadow",
     "local x = 1 do local x = if x == 1 then x + 1 else 0 return x end", "2"},
    {"if_expression_varargs",
     "local function f(...) return (if select('#', ...) > 1 then select(2, ...) else nil) end "
     "return f(1, 2, 3)",
     "2"},
    {"if_expression_one_value",
     "local function two() return 1, 2 end\nlocal function f() return if true then two() else 0 "
     "end\n"
     "return select('#', f())",
     "1"},
    {"if_expression_operands_keep_their_grouping",
     "local a, b, p = false, true, nil\n"
     "return (if a or b then 1 else 2), (if a then p or 1 else 3), (if b then p else 0), "
     "(if a then p.x else 5), (if a then 1 elseif b then 2 else 3)",
     "1,3,nil,5,2"},
    {"if_expression_plain_values",
     "local a, b = nil, false\nlocal function id(...) return ... end\n"
     "return id(if a then 1 else b), id(if b then 1 elseif a then 2 else nil), "
     "select('#', id(if true then a else b))",
     "false,nil,1"},
    {"if_expression_lazy_branches",
     "local n = 0\nlocal function bump() n += 1 return n end\nlocal function id(x) return x end\n"
     "id(if true then bump() else bump()) id(if false then bump() elseif true then nil else "
     "bump())\n"
     "return n",
     "1"},
    {"function_named_goto",
     "local t = {}\nfunction t.goto(x) return x end\nfunction t:goto2() return self end\n"
     "return t.goto(3), t:goto2() == t",
     "3,true"},
    {"length",
     "local t = setmetatable({1, 2}, {__len = function() return 10 end})\n"
     "return #{1, 2, 3}, #'four', #t, #`ab{1}`",
     "3,4,10,3"},
    {"length_error", "local n = 5 return #n",
     "error: test:1: attempt to get length of a number value"},
    {"interpolation", "local n, t = 3, {}\nreturn `n={n} s={'x'} b={true} nil={nil}`",
     "n=3 s=x b=true nil=nil"},
    {"interpolation_escapes", "return `a\\{b\\}\\`c`, `{1}{2}`, ``", "a{b}`c,12,"},
    {"interpolation_tostring_meta",
     "local v = setmetatable({}, {__tostring = function() return 'V' end}) return `<{v}>`", "<V>"},
    {"interpolation_nested", "local a = 'x' return `1{`2{a}3`}4`", "12x34"},
    {"interpolation_table_braces", "local t = {k = 1} return `{ ({t.k})[1] }`", "1"},
    {"generalized_iteration_array",
     "local s = '' for i, v in {10, 20, 30} do s ..= i .. '=' .. v .. ';' end return s",
     "1=10;2=20;3=30;"},
    {"generalized_iteration_hash", "local n = 0 for k, v in {a = 1, b = 2} do n += v end return n",
     "3"},
    {"generalized_iteration_iter_meta",
     "local obj = setmetatable({}, {__iter = function(o) local i = 0 return function() i += 1 if i "
     "<= 2 then return i end end end})\n"
     "local s = 0 for v in obj do s += v end return s",
     "3"},
    {"generalized_iteration_pairs_still_works",
     "local s = 0 for _, v in ipairs({1, 2, 3}) do s += v end for k in pairs({x = 1}) do s += 10 "
     "end return s",
     "16"},
    {"generalized_iteration_error", "for k in nil do end",
     "error: test:1: attempt to iterate over a nil value"},
    {"number_literals", "return 0b1010, 1_000_000, 0xFF_FF, 0x10, 1e3, .5, 3., 0B11",
     "10,1000000,65535,16,1000,0.5,3,3"},
    {"huge_number", "return 1e999 == math.huge, 0xFFFFFFFFFFFFFFFFFF == 2^64", "true,true"},
    {"string_escapes", "return '\\u{48}\\u{20AC}', '\\x41\\65\\z\n     B', 'a\\\nb', #'\\0'",
     "H\xE2\x82\xAC,AAB,a\nb,1"},
    {"long_strings", "return [[\nline1\nline2]], [==[a]]b]==]", "line1\nline2,a]]b"},
    {"comments", "--[[ block\ncomment ]] local x = 1 -- line\n--[==[ x ]==] return x", "1"},
    {"type_annotations",
     "type Point = {x: number, y: number}\nexport type List<T> = {T}\n"
     "local function add(a: number, b: number): number return a + b end\n"
     "local p: Point = {x = 1, y = 2}\nlocal v = (p :: any).x :: number\nreturn add(v, p.y)",
     "3"},
    {"type_assertion_one_value",
     "local function two() return 1, 2 end return select('#', two() :: any)", "1"},
    {"generic_functions", "local function id<T>(x: T): T return x end\nreturn id(4)", "4"},
    {"type_function_dropped", "type function f(t) return t end\nreturn 1", "1"},
    {"attributes",
     "@native local function f() return 1 end\n@checked function g() return 2 end\n"
     "local h = @native function() return 3 end\nreturn f(), g(), h()",
     "1,2,3"},
    {"bracket_attributes",
     "@[native, deprecated {use = 'g', reason = 'old'}] local function f() return 1 end\n"
     "local h = @[checked] function() return 2 end\nreturn f(), h()",
     "1,2"},
    {"explicit_type_arguments",
     "local function id<T>(x: T): T return x end\nlocal t = {m = function(self, v) return v end}\n"
     "return id<<number>>(1), t:m<<string>>('s'), id<<(number, string), ...any>>(2) < 3",
     "1,s,true"},
    {"const_locals",
     "const a = 2\nconst b, c = a * 3, {}\nconst function f(x) return x + a end\n"
     "@native const function g() return f(b) end\nlocal const = 5\nconst = const + 1\n"
     "return a, b, type(c), g(), const",
     "2,6,table,8,6"},
    {"typeof_type", "local x = 1 local y: typeof(x) = 2 return y", "2"},
    {"vararg_annotations", "local function f(...: number): ...number return ... end return f(1, 2)",
     "1,2"},
    {"concat_number_text",
     "local x = 0.1 + 0.2\nlocal s = 'n' s ..= 1 / 3\nreturn 'x' .. x, s, 'a' .. 1 .. 'b', 2 .. ''",
     "x0.30000000000000004,n0.3333333333333333,a1b,2"},
    {"concat_metamethod",
     "local v = setmetatable({}, {__concat = function(a, b) return 'meta' end})\n"
     "return v .. 'x', 'x' .. v, 'a' .. 'b' .. v, 1 .. v",
     "meta,meta,ameta,meta"},
    {"concat_error", "local x return 'a' .. x",
     "error: test:1: attempt to concatenate string with nil"},
    {"concat_error_in_chain", "local t = {} return 'a' .. 'b' .. t .. 'c'",
     "error: test:1: attempt to concatenate table with string"},
    {"method_named_goto", "local t = {} function t:goto(x) return x + 1 end return t:goto(1)", "2"},
};
INSTANTIATE_TEST_SUITE_P(LuauFeatures, RunTest, ::testing::ValuesIn(luau_features),
                         [](const auto& info) { return std::string(info.param.name); });

// Numeric for loops whose body neither calls nor loops run in spans of rounds: the values, the
// rounds, breaks and continues are those of one plain loop (short bodies of library calls keep
// their check instead).
const Case spanned_loops[] = {
    {"long_range", "local s, n = 0, 0 for i = 1, 5000 do s += i n += 1 end return s, n",
     "12502500,5000"},
    {"down_by_three", "local s = '' for i = 10, 1, -3 do s ..= i end return s", "10741"},
    {"fractional_start", "local s = 0 for i = 0.5, 3 do s += i end return s", "4.5"},
    {"fraction_by_repeated_addition",
     "local a, b = 0, 0 for i = 0.1, 1000 do a = i end "
     "local x = 0.1 while x + 1 <= 1000 do x += 1 end return a == x",
     "true"},
    {"fractional_limit", "local n = 0 for i = 1, 2500.5 do n = i end return n", "2500"},
    {"no_rounds", "local n = 0 for i = 5, 1 do n += 1 end for i = 1, 0 / 0 do n += 1 end return n",
     "0"},
    {"break_leaves_the_loop",
     "local n = 0 for i = 1, 100000 do if i == 3000 then break end n = i end return n", "2999"},
    {"continue_skips",
     "local n = 0 for i = 1, 3000 do if i % 2 == 0 then continue end n += 1 end "
     "return n",
     "1500"},
    {"closures_per_round",
     "local fs = {} for i = 1, 3 do fs[i] = function() return i end end return fs[1](), fs[3]()",
     "1,3"},
    {"number_strings", "local n = 0 for i = '1', '3' do n += i end return n", "6"},
    {"bad_start", "local x = 1\nfor i = {}, 3 do x += 1 end",
     "error: test:2: invalid 'for' initial value (number expected, got table)"},
    {"bad_limit", "local x = 1\nfor i = 1, nil do x += 1 end",
     "error: test:2: invalid 'for' limit (number expected, got nil)"},
    {"library_calls",
     "local s = 0 for i = 1, 3000 do s += math.floor(i / 2) + math.fmod(i, 2) end "
     "local t = {} for i = 1, 2000, 7 do t[#t + 1] = math.max(i, 1000) end "
     "local n = 0 for i = 1, 5000 do if math.abs(i - 2500) < 1 then break end n = i end "
     "return s, #t, t[1], t[#t], n",
     "2251500,286,1000,1996,2499"},
    {"huge_values",
     "local n = 0 for i = 2^53, 2^53 + 4 do n += 1 if n > 10 then break end end "
     "return n",
     "11"},
};
INSTANTIATE_TEST_SUITE_P(SpannedLoops, RunTest, ::testing::ValuesIn(spanned_loops),
                         [](const auto& info) { return std::string(info.param.name); });

// Returned calls keep every value; where no import holds the library's own function (as here),
// a library name gives whatever the global holds, read before the arguments.
const Case returned_calls[] = {
    {"counts",
     "local function pass(f, ...) return f(...) end\n"
     "return select('#', pass(function() end)), select('#', pass(function() return nil end)), "
     "select('#', pass(function() return 1, nil end)), pass(function() return 1, 2, 3, 4 end)",
     "0,1,2,1,2,3,4"},
    {"library_name_of_another_function",
     "string.rep = function(s, n) return s, n end\n"
     "local function f() return string.rep('x', 3) end\nreturn f()",
     "x,3"},
    {"function_read_before_arguments",
     "local saved = tostring\n"
     "local function swap() _G.tostring = function() return 'new' end return 1 end\n"
     "local function f() return tostring(swap(), nil) end\nlocal r = f() _G.tostring = saved\n"
     "return r",
     "1"},
    {"arguments_on_several_lines",
     "local function f() return setmetatable(\n{},\n{ __index = { x = 2 } }) end\n"
     "return f().x, select('#', f())",
     "2,1"},
};
INSTANTIATE_TEST_SUITE_P(ReturnedCalls, RunTest, ::testing::ValuesIn(returned_calls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReturnedCallTest, DeepChunksKeepEveryValue) {
    // Nesting this deep has the emitter measure statements: returns take the other form.
    std::string source =
        "local x = " + std::string(40, '(') + "1" + std::string(40, ')') +
        "\nlocal function pass(f) return f() end\n"
        "return select('#', pass(function() end)), pass(function() return x, nil, 3 end)";
    EXPECT_EQ(testing::run_luau(source), "0,1,nil,3") << testing::compile_text(source);
    EXPECT_NE(testing::compile_text(source).find("return __luau.all(f())"), std::string::npos);
}

TEST(ConcatTest, LongChainsLoad) {
    std::string source = "return 'a'";
    for (int i = 0; i < 400; ++i) source += " .. 'b'";
    EXPECT_EQ(testing::run_luau(source), "a" + std::string(400, 'b'));
    std::string numbers = "local n = 1 return 'a'";
    for (int i = 0; i < 900; ++i) numbers += " .. n";
    EXPECT_EQ(testing::run_luau(numbers), "a" + std::string(900, '1'));
}

TEST(LocalLimitTest, ConstantLocalsFoldIntoTheirUses) {
    EXPECT_EQ(testing::run_luau("local A = 5\nlocal B, C = A * 2, -A\nlocal S = 'x' .. 'y'\n"
                                "local N\nlocal function f() return A + B end\n"
                                "return A, B, C, S, #S, N, f(), A // 2"),
              "5,10,-5,xy,2,nil,15,2");
    // Written locals keep their slot.
    EXPECT_EQ(testing::run_luau("local A = 1\nA += 1\nreturn A"), "2");
}

TEST(LocalLimitTest, TwoHundredLocalsFitAndOneMoreIsLuausError) {
    auto locals = [](int count, const char* value) {
        std::string source;
        for (int i = 1; i <= count; ++i)
            source += "local v" + std::to_string(i) + " = " + value + "\n";
        return source;
    };
    std::string at_limit = locals(200, "tonumber('1')") + "return v1 + v200\n";
    EXPECT_EQ(testing::run_luau(at_limit), "2");
    std::string past_limit = locals(201, "tonumber('1')");
    EXPECT_EQ(
        testing::run_luau(past_limit),
        "error: test:201: Out of local registers when trying to allocate v201: exceeded limit "
        "200");
    std::string in_function = "local function f(a, b)\n" + locals(199, "a") + "end\n";
    EXPECT_TRUE(
        testing::run_luau(in_function).starts_with("error: test:200: Out of local registers"));
    // Constants take no slot, as in Luau's compiler.
    std::string constants = locals(300, "7") + "return v1 + v300\n";
    EXPECT_EQ(testing::run_luau(constants), "14");
}

// LuaJIT lets a function capture 60 outer locals, Luau 200.
TEST(UpvalueLimitTest, FunctionsMayCaptureManyLocals) {
    std::string source;
    std::string sum = "0";
    for (int i = 1; i <= 90; ++i) {
        source += "local v" + std::to_string(i) + " = tonumber('" + std::to_string(i) + "')\n";
        sum += " + v" + std::to_string(i);
    }
    source += "local function total() return " + sum + " end\n";
    source += "v1 += 1000\n";  // the closure sees later assignments: it shares the local
    source += "local function bump() v2 = 0 end bump()\n";
    source += "return total()\n";
    EXPECT_EQ(testing::run_luau(source), std::to_string(90 * 91 / 2 + 1000 - 2))
        << testing::compile_text(source);
}

TEST(UpvalueLimitTest, BoxesWorkWithContinueAndRepeat) {
    // 65 locals per iteration captured by one closure, in loops that continue.
    std::string decls;
    std::string sum = "0";
    for (int k = 1; k <= 65; ++k) {
        decls += "    local a" + std::to_string(k) + " = i + " + std::to_string(k) + "\n";
        sum += " + a" + std::to_string(k);
    }
    std::string source =
        "local fs = {}\nlocal i = 0\nrepeat\n    i += 1\n"
        "    if i == 2 then continue end\n" +
        decls + "    fs[#fs + 1] = function() return " + sum +
        " end\nuntil i >= 4\n"
        "local j = 0\nwhile j < 3 do\n    j += 1\n    local i = j\n"
        "    if j == 1 then continue end\n" +
        decls + "    fs[#fs + 1] = function() return " + sum +
        " end\nend\nreturn #fs, fs[1](), fs[#fs]()\n";
    // repeat keeps i = 1, 3, 4 (2 continues); while keeps j = 2, 3.
    // Each closure returns 65 * i + 2145.
    EXPECT_EQ(testing::run_luau(source), "5,2210,2340") << testing::compile_text(source);
}

TEST(UpvalueLimitTest, BoxedLoopLocalsAreFreshPerIteration) {
    std::string source = "local makers = {}\nfor i = 1, 3 do\n";
    std::string sum = "i";
    for (int k = 1; k <= 70; ++k) {
        source += "  local a" + std::to_string(k) + " = i * " + std::to_string(k) + "\n";
        sum += " + a" + std::to_string(k);
    }
    source += "  makers[i] = function() return " + sum + " end\nend\n";
    source += "local function add(a, b, ...) return function() return a + b end end\n";
    source += "return makers[1](), makers[3](), add(1, 2)()\n";
    // For iteration i: i + i * (1 + ... + 70) = i * 2486.
    EXPECT_EQ(testing::run_luau(source), "2486,7458,3") << testing::compile_text(source);
}

}  // namespace
}  // namespace luau
