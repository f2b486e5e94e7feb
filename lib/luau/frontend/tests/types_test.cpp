// The type syntax corpus: every form of type parses, is dropped, and the program still runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/luau/frontend/compile.h"
#include "lib/luau/frontend/tests/lua_runner.h"
#include "lib/sys/files.h"

namespace luau {
namespace {

std::string corpus() {
    auto text = sys::read_file(TOVLEN_SOURCE_DIR "/lib/luau/frontend/tests/fixtures/types.luau");
    EXPECT_TRUE(text.has_value());
    return text ? *text : std::string();
}

TEST(TypesTest, CorpusParsesAndRuns) {
    std::string source = corpus();
    EXPECT_EQ(testing::run_luau(source, "types"), "ok") << testing::compile_text(source, "types");
}

TEST(TypesTest, CorpusKeepsItsLines) {
    std::string source = corpus();
    std::string lua = testing::compile_text(source, "types");
    EXPECT_EQ(std::count(lua.begin(), lua.end(), '\n'),
              std::count(source.begin(), source.end(), '\n'));
}

TEST(TypesTest, TypeNamesStayUsableAsNames) {
    // `type`, `export`, `typeof` and `continue` are keywords only where a statement can use them.
    EXPECT_EQ(testing::run_luau("local type = type\nlocal export = 1\nreturn type(export), "
                                "typeof == nil"),
              "number,true");
}

}  // namespace
}  // namespace luau
