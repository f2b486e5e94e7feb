// Imports: which global reads the loader resolves once, and that code using them runs as before.
#include "lib/luau/frontend/emitter/imports.h"

#include <gtest/gtest.h>

#include "lib/luau/frontend/arena.h"
#include "lib/luau/frontend/parser/parser.h"
#include "lib/luau/frontend/tests/lua_runner.h"

namespace luau {
namespace {

std::string planned(std::string_view source, std::size_t most = 40) {
    Arena arena;
    ParseResult parsed = parse(source, arena);
    EXPECT_TRUE(parsed.errors.empty()) << source;
    ImportPlan plan = plan_imports(parsed.root, most);
    std::string out;
    for (const ImportPlan::Import& import : plan.imports) {
        if (!out.empty()) out += ' ';
        out += import.root;
        if (!import.field.empty()) out += "." + std::string(import.field);
        if (import.builtin_call) out += "()";
    }
    return out;
}

/// A chunk and the imports planned for it, in slot order ("()" marks a builtin call's own).
struct PlanCase {
    const char* source;
    const char* imports;
};

TEST(Imports, PlannedForGlobalsTheChunkNeverAssigns) {
    const PlanCase cases[] = {
        {"return math.sqrt(2) + math.sqrt(3), type(1)", "math.sqrt() type()"},
        {"local function f() return string.sub('ab', 1) end", "string.sub"},
        // Assigned anywhere (a later line, a function, a compound assignment): never imported.
        {"local a = math.abs(1) math = {}", ""},
        {"local function f() type = nil end return type(1)", ""},
        {"counter += 1 return counter", ""},
        {"function helper() end return helper()", ""},
        // A field store reads its root only.
        {"math.x = 1", "math"},
        // Method calls read their object, not the method.
        {"return string:len()", "string"},
        // `function a.b()` keeps its name chain as it stands.
        {"function lib.f() end return lib.g", "lib.g"},
        // A chunk that can swap its environment imports too: the runtime clears its imports
        // once getfenv or setfenv runs.
        {"local e = getfenv() return math.abs(1)", "getfenv math.abs()"},
        {"setfenv(1, {}) return type(1)", "setfenv type()"},
        // Names emitted code spells otherwise; `next` itself is imported (its fallback reads
        // the globals table), no field of it.
        {"return goto, __luau_x, next.x", ""},
        {"return next({})", "next"},
        // The most used first when there is room for only some; then in order of first use.
        {"return a.x, b.y, b.y, c.z, c.z, c.z", "b.y c.z"},
        // Yields at the own level of a function literal passed straight to coroutine.wrap or
        // coroutine.create have an import of their own.
        {"coroutine.wrap(function() coroutine.yield(1) end)",
         "coroutine.wrap coroutine.yield wrap"},
        {"coroutine.create(function(a) local b = coroutine.yield(a) end)",
         "coroutine.create coroutine.yield create"},
        // Bodies inside bodies are bodies too.
        {"coroutine.wrap(function() coroutine.create(function() coroutine.yield() end) end)",
         "coroutine.wrap coroutine.create coroutine.yield create"},
        // Nested functions (a metamethod among them), yields passed as values, bodies that are
        // no literal, other arguments: the plain yield.
        {"coroutine.wrap(function() local function f() coroutine.yield() end f() end)",
         "coroutine.wrap coroutine.yield"},
        {"coroutine.wrap(function() setmetatable({}, {__index = function() coroutine.yield() "
         "end}) end)",
         "coroutine.wrap setmetatable() coroutine.yield"},
        {"coroutine.wrap(function() pcall(coroutine.yield) end)",
         "coroutine.wrap pcall() coroutine.yield"},
        {"local f = function() coroutine.yield() end coroutine.wrap(f)",
         "coroutine.yield coroutine.wrap"},
        {"coroutine.wrap(print, function() coroutine.yield() end)",
         "coroutine.wrap print coroutine.yield"},
        // A `coroutine` that is no library's, a chunk that names debug; one that can swap its
        // environment keeps its yields' imports until getfenv or setfenv clears them.
        {"local coroutine = c coroutine.wrap(function() coroutine.yield() end)", "c"},
        {"coroutine = c coroutine.wrap(function() coroutine.yield() end)", "c"},
        {"coroutine.wrap(function() coroutine.yield() end) getfenv()",
         "coroutine.wrap coroutine.yield wrap getfenv"},
        {"coroutine.wrap(function() coroutine.yield() end) return debug",
         "coroutine.wrap coroutine.yield debug"},
    };
    for (const PlanCase& c : cases) {
        std::size_t most = std::string_view(c.source).starts_with("return a.x") ? 2 : 40;
        EXPECT_EQ(planned(c.source, most), c.imports) << c.source;
    }
}

TEST(Imports, BuiltinCallsHaveImportsOfTheirOwn) {
    // Calls that Luau's compiler makes fast calls (marked "()"): through the global, a never
    // assigned local declared as the function or as the library, with arguments the function's
    // own path takes; other reads of the same names stay value imports.
    const PlanCase cases[] = {
        {"local fl = math.floor return fl(1.5), fl", "math.floor math.floor()"},
        {"local m = math return m.floor(1.5), m.pi", "math math.floor()"},
        {"local m = math or {} return m.max(1, 2)", "math math.max()"},
        {"local math = math return math.floor(1)", "math math.floor()"},
        {"local type = type return type(1)", "type type()"},
        {"local m = math local f = m.abs return f(-1)", "math math.abs()"},
        // A local assigned again, or given by a last call, holds what it was given last.
        {"local m = math m = nil return m.floor(1)", "math"},
        {"local fl = math.floor fl = nil return fl(1)", "math.floor"},
        {"local a, fl = f() return fl(1)", "f"},
        // A local that holds no library.
        {"local m = {} return m.floor(1)", ""},
        // Too few arguments (or not the count) for the function's own path: the name is read.
        {"return math.max(1), string.byte(s), string.byte(s, 1)",
         "math.max string.byte s string.byte()"},
        {"table.insert(t, 1) table.insert(t, 1, 2)", "table.insert() t table.insert"},
        // A last call or `...` may give enough.
        {"return math.max(f())", "math.max() f"},
        // Values and calls of one function.
        {"print(math.floor) return math.floor(1)", "print math.floor math.floor()"},
        // Functions whose own path depends on the count of results they give are no builtins.
        {"assert(x) return unpack(t), select('#', 1)", "assert x unpack t select"},
        // Methods are no builtins; a library the chunk assigns is no library.
        {"return s:byte(1)", "s"},
        {"math = {} return math.floor(1)", ""},
        {"local m = math math = {} return m.floor(1)", ""},
    };
    for (const PlanCase& c : cases) EXPECT_EQ(planned(c.source), c.imports) << c.source;
}

TEST(Imports, UsesReadTheGlobalWhenTheImportIsNil) {
    // The plain state resolves no import: every use takes the fallback, with its usual errors.
    struct Case {
        const char* source;
        const char* result;
    };
    const Case cases[] = {
        {"local x = 4\nreturn math.sqrt(x), type(x)", "2,number"},
        // Builtin calls through locals fall back to the local.
        {"local m, fl = math, math.floor\nreturn m.floor(2.5), fl(3.5), m.max(1, 2)", "2,3,2"},
        {"local m, fl = math, math.floor\nlocal t = {}\nfl(1)\nm.max(1, 2)\nreturn 1", "1"},
        // A statement that starts with an import stays apart from the one before it.
        {"local t = {}\nmath.max(1, 2)\nreturn 1", "1"},
        {"local y = 1\nreturn nothing.here",
         "error: test:2: attempt to index global 'nothing' (a nil value)"},
        {"local y = 1\nreturn math.nope()",
         "error: test:2: attempt to call field 'nope' (a nil value)"},
        // Inside a for-in loop (whose iterator is a local named next) next is the global.
        {"local n = 0\nfor k in next, {1, 2} do for j in next, {k} do n += j end end\n"
         "return n, next({5})",
         "2,1,5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing::run_luau(c.source), c.result) << testing::compile_text(c.source);
    }
}

}  // namespace
}  // namespace luau
