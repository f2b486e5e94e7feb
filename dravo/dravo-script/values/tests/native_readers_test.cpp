// Natives read a script's texts and tables only through the charged readers of native_work.h:
// no other source of the script host reaches a string's bytes (lua_tolstring and its kin) or
// walks a table's entries (lua_next) by itself, so a new native cannot read a script's value
// without spending the walk from the script's budget first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(NativeReaders, OnlyTheChargedReadersReadScriptValuesRaw) {
    const fs::path root = fs::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-script";
    const fs::path readers = root / "values/native_work.cpp";
    const std::vector<std::string> raw = {
        "lua_next(",        "lua_tolstring(",    "lua_tostring(",  "luaL_checklstring(",
        "luaL_optlstring(", "luaL_checkstring(", "luaL_optstring("};
    std::vector<std::string> found;
    std::size_t sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string relative = fs::relative(path, root).generic_string();
        // Tests and fuzz drivers read values to check them; the readers are the one way in
        // (the walkers of native_work.h are templates, so its header holds their lua_next).
        if (relative.find("tests/") != std::string::npos || relative.starts_with("fuzz/") ||
            path == readers || relative == "values/native_work.h") {
            continue;
        }
        ++sources;
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            for (const std::string& call : raw) {
                if (line.find(call) != std::string::npos) {
                    found.push_back(relative + ":" + std::to_string(number) + ": " + call);
                }
            }
        }
    }
    EXPECT_GT(sources, 50u);
    std::ostringstream listed;
    for (const std::string& place : found) listed << place << "\n";
    EXPECT_TRUE(found.empty()) << listed.str();
}

}  // namespace
