// Syntax errors: the first one, in Luau's words, as "<chunk>:<line>: <message>".
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "lib/luau/frontend/compile.h"

namespace luau {
namespace {

struct ErrorCase {
    const char* source;
    const char* message;
};

class SyntaxErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SyntaxErrorTest, ReportsLuauMessage) {
    const ErrorCase& c = GetParam();
    auto result = compile_to_lua(c.source, "chunk");
    ASSERT_FALSE(result.has_value()) << c.source << "\n" << *result;
    EXPECT_EQ(result.error().to_string(), c.message) << c.source;
}

const ErrorCase cases[] = {
    {"local function f()\n", "chunk:2: Expected 'end' (to close 'function' at line 1), got <eof>"},
    {"local function f()", "chunk:1: Expected 'end' (to close 'function' at column 1), got <eof>"},
    {"function g()\n  if x then\n",
     "chunk:3: Expected 'end' (to close 'then' at line 2), got <eof>"},
    {"if x then y() else", "chunk:1: Expected 'end' (to close 'else' at column 15), got <eof>"},
    {"while true do\n  break\n", "chunk:3: Expected 'end' (to close 'do' at line 1), got <eof>"},
    {"repeat\n  x()\n", "chunk:3: Expected 'until' (to close 'repeat' at line 1), got <eof>"},
    {"x", "chunk:1: Incomplete statement: expected assignment or a function call"},
    {"local a = 1\na.b", "chunk:2: Incomplete statement: expected assignment or a function call"},
    {")", "chunk:1: Expected identifier when parsing expression, got ')'"},
    {"f(", "chunk:1: Expected identifier when parsing expression, got <eof>"},
    {"local x = 1 +", "chunk:1: Expected identifier when parsing expression, got <eof>"},
    {"x = = 1", "chunk:1: Expected identifier when parsing expression, got '='"},
    {"1 + 2", "chunk:1: Expected identifier when parsing expression, got '1'"},
    {"if x then\nend end", "chunk:2: Expected <eof>, got 'end'"},
    {"local 1 = 2", "chunk:1: Expected identifier when parsing variable name, got '1'"},
    {"f(1, 2", "chunk:1: Expected ')' (to close '(' at column 2), got <eof>"},
    {"local t = {1, 2\n", "chunk:2: Expected '}' (to close '{' at line 1), got <eof>"},
    {"local t = x[1", "chunk:1: Expected ']' (to close '[' at column 12), got <eof>"},
    {"break", "chunk:1: break statement must be inside a loop"},
    {"continue", "chunk:1: continue statement must be inside a loop"},
    {"while x do local function f() continue end end",
     "chunk:1: continue statement must be inside a loop"},
    {"local function f() return ... end", "chunk:1: Cannot use '...' outside of a vararg function"},
    {"local s = 'abc", "chunk:1: Malformed string; did you forget to finish it?"},
    {"local s = 'abc\ndef'", "chunk:1: Malformed string; did you forget to finish it?"},
    {"local s = [[abc", "chunk:1: Malformed string; did you forget to finish it?"},
    {"local s = '\\x4'", "chunk:1: String literal contains malformed escape sequence"},
    {"local s = '\\u{110000}'", "chunk:1: String literal contains malformed escape sequence"},
    {"local s = '\\300'", "chunk:1: String literal contains malformed escape sequence"},
    {"local n = 0x", "chunk:1: Malformed number"},
    {"local n = 1.2.3", "chunk:1: Malformed number"},
    {"local n = 0b102", "chunk:1: Malformed number"},
    {"local n = 12abc", "chunk:1: Malformed number"},
    {"f()\n(g)()",
     "chunk:2: Ambiguous syntax: this looks like an argument list for a function call, but could "
     "also be a start of new statement; use ';' to separate statements"},
    {"local x: = 1", "chunk:1: Expected type, got '='"},
    {"local x: number | = 1", "chunk:1: Expected type, got '='"},
    {"type T = number & string | nil",
     "chunk:1: Mixing union and intersection types is not allowed; consider wrapping in "
     "parentheses."},
    {"type T<A = number, B> = A", "chunk:1: Expected default type after type name"},
    {"type T = () ",
     "chunk:1: Expected '->' after '()' when parsing function type; did you mean 'nil'?"},
    {"local f: (number): string",
     "chunk:1: Return types in function type annotations are written after '->' instead of ':'"},
    {"function f() -> number end",
     "chunk:1: Function return type annotations are written after ':' instead of '->'"},
    {"a.b:c", "chunk:1: Expected '(', '{' or <string> when parsing function call, got <eof>"},
    {"(a) = 1", "chunk:1: Assigned expression must be a variable or a field"},
    {"(a) += 1", "chunk:1: Assigned expression must be a variable or a field"},
    {"f() += 1", "chunk:1: Expected identifier when parsing expression, got '+='"},
    {"@foo function f() end", "chunk:1: Invalid attribute '@foo'"},
    {"@[native, foo] function f() end", "chunk:1: Invalid attribute '@foo'"},
    {"@native @native function f() end", "chunk:1: Cannot duplicate attribute '@native'"},
    {"@[native function f() end",
     "chunk:1: Expected ']' (to close '@[' at column 1), got 'function'"},
    {"local x = 1\ntype function f(t)\n  return x\nend",
     "chunk:3: Type function cannot reference outer local 'x'"},
    {"@native x = 1",
     "chunk:1: Expected 'function', 'local function', 'const function', 'declare function' or a "
     "function type declaration after attribute, but got 'x' instead"},
    {"local x = @native 1",
     "chunk:1: Expected 'function' declaration after attribute, but got '1' instead"},
    {"const a, b = 1", "chunk:1: Missing initializer in const declaration"},
    {"const a\nprint(a)", "chunk:1: Missing initializer in const declaration"},
    {"const a = 1\na = 2", "chunk:2: Assigned expression must be a variable or a field"},
    {"const a = 1\na += 2", "chunk:2: Assigned expression must be a variable or a field"},
    {"const function f() end\nfunction f() end",
     "chunk:2: Assigned expression must be a variable or a field"},
    {"@native local x = 1",
     "chunk:1: Expected 'function' after local declaration with attribute, but got 'x' instead"},
    {"local x = 1 && 2", "chunk:1: Unexpected '&&'; did you mean 'and'?"},
    {"local x = 1 || 2", "chunk:1: Unexpected '||'; did you mean 'or'?"},
    {"if a != b then end", "chunk:1: Unexpected '!='; did you mean '~='?"},
    {"local x = !a", "chunk:1: Unexpected '!'; did you mean 'not'?"},
    {"local x = (a = 1)",
     "chunk:1: Expected ')' (to close '(' at column 11), got '='; did you mean to use '{' when "
     "defining a table?"},
    {"local s = `a{}`", "chunk:1: Malformed interpolated string, expected expression inside '{}'"},
    {"local s = `a{b`", "chunk:1: Malformed interpolated string; did you forget to add a '}'?"},
    {"local s = `a{b", "chunk:1: Malformed interpolated string, got <eof>"},
    {"local s = `a{{b}}`",
     "chunk:1: Double braces are not permitted within interpolated strings; did you mean '\\{'?"},
    {"local s = `abc", "chunk:1: Malformed string; did you forget to finish it?"},
    {"for i = 1 do end", "chunk:1: Expected ',' when parsing index range, got 'do'"},
    {"for a, b do end", "chunk:1: Expected 'in' when parsing for loop, got 'do'"},
    {"while true end", "chunk:1: Expected 'do' when parsing while loop, got 'end'"},
    {"if x end", "chunk:1: Expected 'then' when parsing if statement, got 'end'"},
    {"local x = if a then b",
     "chunk:1: Expected 'else' when parsing if then else expression, got <eof>"},
    {"local t = {a = 1 b = 2}", "chunk:1: Expected '}' (to close '{' at column 11), got 'b'"},
    {"--[[ unfinished",
     "chunk:1: Expected identifier when parsing expression, got unfinished comment"},
    {"local x = 1 $", "chunk:1: Expected identifier when parsing expression, got '$'"},
    {"repeat\n  local a = 1\n  if a then continue end\n  local b = 2\nuntil b",
     "chunk:5: Local b used in the repeat..until condition is undefined because continue statement "
     "on line 3 jumps over it"},
    {"local function a()\n    if x then\n    end\nend\nlocal function b()\n    if y then\n  end",
     "chunk:7: Expected 'end' (to close 'function' at line 5), got <eof>; did you forget to close "
     "'then' at line 6?"},
};
INSTANTIATE_TEST_SUITE_P(Messages, SyntaxErrorTest, ::testing::ValuesIn(cases));

TEST(SyntaxErrorTest, NulByteIsNotTheEnd) {
    std::string source("local x = 1\n\0 x = 2", 20);
    auto result = compile_to_lua(source, "chunk");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(),
              "chunk:2: Expected identifier when parsing expression, got '\\0'");
}

TEST(SyntaxErrorTest, DeepNestingIsAnErrorNotACrash) {
    std::string source = "local x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
    auto result = compile_to_lua(source, "deep");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(),
              "deep:1: Exceeded allowed recursion depth; simplify your expression to make the code "
              "compile");
    std::string chain = "local x = a";
    for (int i = 0; i < 5000; ++i) chain += ".b";
    EXPECT_FALSE(compile_to_lua(chain, "deep").has_value());
}

// Scripts are compiled on the server thread, whose stack is 2 MiB: nesting up to the parser's
// limit either compiles or is refused with the recursion error, never overflows that stack.
TEST(SyntaxErrorTest, DeepNestingOnASmallStackNeverOverflows) {
    struct Job {
        std::string source;
        std::string result;
    };
    std::vector<std::string> sources;
    const int depth = 990;
    auto repeat = [](std::string_view text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    sources.push_back("local x = " + repeat("(", depth) + "1" + repeat(")", depth));
    sources.push_back("local x = " + repeat("{", depth) + repeat("}", depth));
    sources.push_back("local x = " + repeat("f(", depth) + repeat(")", depth));
    sources.push_back("local x = " + repeat("- ", depth) + "1");
    sources.push_back("local x = " + repeat("if a then b else ", depth / 2) + "c");
    sources.push_back(repeat("do ", depth) + repeat("end ", depth));
    sources.push_back("local x: " + repeat("{", depth / 2) + "number" + repeat("}", depth / 2));
    for (const std::string& source : sources) {
        Job job{source};
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);
        pthread_t thread;
        auto body = [](void* arg) -> void* {
            Job* j = static_cast<Job*>(arg);
            auto compiled = compile_to_lua(j->source, "deep");
            j->result = compiled ? "ok" : compiled.error().to_string();
            return nullptr;
        };
        ASSERT_EQ(pthread_create(&thread, &attr, body, &job), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        if (job.result != "ok") {
            EXPECT_TRUE(job.result.starts_with("deep:1: Exceeded allowed recursion depth"))
                << source.substr(0, 40) << ": " << job.result;
        }
    }
}

}  // namespace
}  // namespace luau
