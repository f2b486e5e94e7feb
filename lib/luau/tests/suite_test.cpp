// The Luau test suite: every .luau file beside this one runs as its own test case through
// the runtime's C++ API, and the table of syntax errors compiles each source and compares the
// message.

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
