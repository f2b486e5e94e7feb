// The Luau test suite: every .luau file beside this one runs as its own test case through
// the runtime's C++ API, and the table of syntax errors compiles each source and compares the
// message.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/runtime/state.h"
#include "lib/sys/files.h"

namespace {

const std::filesystem::path k_suite_dir =
    std::filesystem::path(TOVLEN_SOURCE_DIR) / "lib/luau/tests";

std::vector<std::string> suite_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(k_suite_dir)) {
        if (entry.path().extension() == ".luau") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LuauSuite : public testing::TestWithParam<std::string> {};

TEST_P(LuauSuite, RunsWithoutError) {
    auto source = sys::read_file(k_suite_dir / GetParam());
    ASSERT_TRUE(source) << source.error().to_string();
    auto state = luau::State::create();
    ASSERT_TRUE(state);
    (*state)->set_print([](std::string_view) {});
    auto ran = (*state)->run(*source, GetParam());
    ASSERT_TRUE(ran) << ran.error().message << "\n" << ran.error().traceback;
}

INSTANTIATE_TEST_SUITE_P(Files, LuauSuite, testing::ValuesIn(suite_files()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

std::string unescape_lines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(LuauSyntaxErrors, EachSourceGivesItsMessage) {
    std::ifstream table(k_suite_dir / "syntax_errors.txt");
    ASSERT_TRUE(table.good());
    auto state = luau::State::create();
    ASSERT_TRUE(state);
    std::string line;
    int cases = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string source = unescape_lines(line.substr(0, tab));
        std::string expected = line.substr(tab + 1);
        auto loaded = (*state)->load(source, "syntax");
        ++cases;
        ASSERT_FALSE(loaded) << source;
        EXPECT_EQ(loaded.error().kind, luau::ErrorKind::Syntax) << source;
        EXPECT_EQ(loaded.error().message, expected) << source;
    }
    EXPECT_GT(cases, 10);
}

// Loops nested past LuaJIT's bound are written with gotos: each still checks the budget, so an
// endless one around them (the outermost is the one written with gotos) ends with the
// interrupt's text.
TEST(LuauDeepNesting, EndlessLoopsPastTheBoundStopOnTheBudget) {
    auto repeat = [](std::string_view text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    const std::string sources[] = {
        "while true do " + repeat("while true do ", 239) + repeat(" break end", 239) + " end",
        "repeat " + repeat("repeat ", 239) + repeat(" until true", 239) + " until false",
        "while true do " + repeat("if true then ", 239) + repeat(" end", 239) + " end",
    };
    for (const std::string& source : sources) {
        auto state = luau::State::create();
        ASSERT_TRUE(state);
        int calls = 0;
        (*state)->set_interrupt([&calls]() -> std::optional<std::string> {
            if (++calls < 3) return std::nullopt;
            return "stopped";
        });
        auto ran = (*state)->run(source, "deep");
        ASSERT_FALSE(ran) << source.substr(0, 40);
        EXPECT_NE(ran.error().message.find("stopped"), std::string::npos) << ran.error().message;
    }
}

// Walks over a table's slots are charged by the slots they step over, empty ones included:
// with each budget check counted as 1 us, each program below is stopped by a deadline of 20,000
// checks within a few of its rounds (its table is made before the deadline is set), where a
// charge by the keys found let it run thousands of rounds.
TEST(LuauBudget, WalksOverEmptySlotsAreCharged) {
    struct Case {
        const char* name;
        const char* setup;
        const char* round;
    };
    const Case cases[] = {
        {"next over empty array slots", "T = table.create(1000000) T[1000000] = 1", "next(T)"},
        {"next from a key before empty slots", "T = table.create(1000000) T[1] = 1 T[1000000] = 1",
         "next(T, 1)"},
        {"pairs' next called", "T = table.create(1000000) T[1000000] = 1",
         "local f, s = pairs(T) f(s)"},
        {"a pairs loop", "T = table.create(1000000) T[1000000] = 1", "for k in pairs(T) do end"},
        {"a loop over the table", "T = table.create(1000000) T[1000000] = 1", "for k in T do end"},
        {"a loop over next", "T = table.create(1000000) T[1000000] = 1", "for k in next, T do end"},
        // A table walked again after others is charged again, whatever was paid ahead for them.
        {"loops over next of two tables in turns",
         "T = table.create(1000000) T[1000000] = 1 U = {1}",
         "for k in next, U do end for k in next, T do end"},
        {"next over a hash emptied of its keys",
         "T = {} for i = 1, 131072 do T['k' .. i] = i end for i = 1, 131072 do T['k' .. i] = nil "
         "end",
         "next(T)"},
        {"table.clone", "T = table.create(1048576) T[1] = 1", "table.clone(T)"},
        {"table.clear", "T = table.create(1048576)", "table.clear(T)"},
        {"table.maxn", "T = table.create(1048576) T[1] = 1", "table.maxn(T)"},
        // Shifts and copies of long lists are charged by their positions as well.
        {"table.remove from the front", "T = table.create(1048576, 1)", "table.remove(T, 1)"},
        {"table.clone of a list", "T = table.create(1048576, 1)", "table.clone(T)"},
        {"table.move into a table with a named key", "T = table.create(1048576, 1)",
         "table.move(T, 1, #T, 1, {x = 1})"},
        {"table.move into a new table past its start", "T = table.create(1048576, 1)",
         "table.move(T, 1, #T, 2, {})"},
    };
    for (const Case& c : cases) {
        luau::StateOptions options;
        options.check_time = std::chrono::microseconds(1);
        auto state = luau::State::create(options);
        ASSERT_TRUE(state);
        ASSERT_TRUE((*state)->run(c.setup, "setup")) << c.name;
        (*state)->set_deadline((*state)->cpu_time() + std::chrono::milliseconds(20));
        std::string loop = std::string("local rounds = 0 while true do ") + c.round +
                           " rounds += 1 if rounds > 200 then error('ran past ' .. rounds) end end";
        auto ran = (*state)->run(loop, "walk");
        ASSERT_FALSE(ran) << c.name;
        EXPECT_EQ(ran.error().message.find("ran past"), std::string::npos)
            << c.name << ": " << ran.error().message;
        EXPECT_NE(ran.error().message.find(luau::k_budget_exceeded), std::string::npos)
            << c.name << ": " << ran.error().message;
    }
}

// A plain find and a split take time linear in their text and needle: a needle that matches
// everywhere but at its last byte, in a 2e6-byte text, ends long before a budget of 100 ms on
// the thread's CPU clock runs out five times over (each compared up to the needle at every
// position: a find took seconds a call; a split, charged by the positions it passed, read the
// clock only every 64 KiB of them, seconds apart).
TEST(LuauBudget, PlainSearchesOfALongNeedleAreStoppedInTime) {
    struct Case {
        const char* needle;
        const char* search;
    };
    const Case cases[] = {
        {"2e5", "assert(text:find(needle, 1, true) == nil)"},
        {"1e6", "assert(#text:split(needle) == 1)"},
    };
    for (const Case& c : cases) {
        auto state = luau::State::create();
        ASSERT_TRUE(state);
        const std::string source =
            std::string("local text = ('x'):rep(2e6) local needle = ('x'):rep(") + c.needle +
            ") .. 'y' while true do " + c.search + " end";
        const std::clock_t started = std::clock();
        (*state)->set_deadline((*state)->cpu_time() + std::chrono::milliseconds(100));
        auto ran = (*state)->run(source, "search");
        const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
        ASSERT_FALSE(ran) << c.search;
        EXPECT_NE(ran.error().message.find(luau::k_budget_exceeded), std::string::npos)
            << c.search << ": " << ran.error().message;
        EXPECT_LT(seconds, 0.5) << c.search;
    }
}

// A table.move refused for want of memory leaves its destination as it was: it grows before
// anything is moved (into a table with a hash part, into one with positions and a hash part, and
// inside one table with a named key). The limit holds the source and not a second table as
// large (a destination with named keys grows to the move's last position, as Luau's does).
TEST(LuauMemory, ARefusedMoveLeavesTheDestinationUntouched) {
    struct Case {
        std::uint64_t limit_mib;
        const char* source;  // the global S
        const char* move;
        const char* want;
    };
    const Case cases[] = {
        {36, "table.create(2500000, true)",
         "local d = {x = 1} local ok = pcall(table.move, S, 1, #S, 1, d)"
         " return show(ok, d.x, #d, d[1], d[2])",
         "false 1 0 nil nil"},
        {36, "table.create(2500000, true)",
         "local d = {1, 2, x = 1} local ok = pcall(table.move, S, 1, #S, 1, d)"
         " return show(ok, d.x, #d, d[1], d[2])",
         "false 1 2 1 2"},
        {36, "table.create(2500000, true)",
         "local d = {1, 2, x = 1} local ok = pcall(table.move, S, 1, #S, 3, d)"
         " return show(ok, d.x, #d, d[1], d[3])",
         "false 1 2 1 nil"},
        {36, "table.create(2500000, true)",
         "S.x = 1 local n = #S local ok = pcall(table.move, S, 1, n, n + 1)"
         " return show(ok, S.x, #S == n, S[n + 1], S[2 * n])",
         "false 1 true nil nil"},
        // A range far wider than both tables walks their entries instead.
        {18, "table.create(600000, true)",
         "local d = {x = 1} local ok = pcall(table.move, S, 1, 2000000, 1, d)"
         " return show(ok, d.x, #d, d[1], d[600000])",
         "false 1 0 nil nil"},
    };
    for (const Case& c : cases) {
        luau::StateOptions options;
        options.memory_limit = c.limit_mib << 20;
        auto state = luau::State::create(options);
        ASSERT_TRUE(state);
        ASSERT_TRUE((*state)->run(std::string("S = ") + c.source +
                                      " function show(...) local t = {...}"
                                      " for i = 1, 5 do t[i] = tostring(t[i]) end"
                                      " return table.concat(t, ' ') end",
                                  "setup"));
        auto ran = (*state)->run(c.move, "move");
        ASSERT_TRUE(ran) << c.move << ": " << ran.error().message;
        ASSERT_EQ(ran->size(), 1u) << c.move;
        const auto* got = std::get_if<std::string>(&ran->front());
        ASSERT_NE(got, nullptr) << c.move;
        EXPECT_EQ(*got, c.want) << c.move;
    }
}

}  // namespace
