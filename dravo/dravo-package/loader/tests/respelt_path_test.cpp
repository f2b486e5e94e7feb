// Respelt paths in temporary folders: the given path when it exists, else the doubled-letter
// spelling of its last component when that exists, else the given path.

#include "dravo/dravo-package/loader/respelt_path.h"

#include <gtest/gtest.h>

#include <fstream>

namespace dravo::package {
namespace {

namespace fs = std::filesystem;

// A folder of its own for the running test, removed again when the object goes out of scope.
struct TempFolder {
    fs::path root;
    TempFolder() {
        // The test name keeps tests of one run apart. Whatever an earlier run left under the same
        // name is deleted first, since the tests depend on which paths don't exist yet.
        root = fs::temp_directory_path() /
               ("respelt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempFolder() { fs::remove_all(root); }
    // Writing creates no parent folders, so they have to exist already.
    void file(const fs::path& relative) { std::ofstream(root / relative) << "x"; }
    void folder(const fs::path& relative) { fs::create_directories(root / relative); }
};

TEST(RespeltPath, Respelling) {
    EXPECT_EQ(respell_product_name("TOVLEN Tovlen tovlen"), "TOVVLEN Tovvlen tovvlen");
    EXPECT_EQ(respell_product_name("tovlentovlen.toml"), "tovvlentovvlen.toml");
    // Three spellings are replaced: all capitals, a leading capital and all lower case. Other
    // mixtures stay as they are.
    EXPECT_EQ(respell_product_name("ToVlEn tOVLEN"), "ToVlEn tOVLEN");
    EXPECT_EQ(respell_product_name("other"), "other");
}

// The order of the steps matters: each new file or folder changes what the same call returns.
TEST(RespeltPath, FoldersAndManifests) {
    TempFolder t;
    const fs::path config = t.root / "config";
    EXPECT_EQ(resolve_respelt_path(config / "tovlen"), config / "tovlen") << "neither exists";
    t.folder("config/tovvlen");
    EXPECT_EQ(resolve_respelt_path(config / "tovlen"), config / "tovvlen");
    t.folder("config/tovlen");
    EXPECT_EQ(resolve_respelt_path(config / "tovlen"), config / "tovlen")
        << "the given path wins when it exists";
    t.file("tovvlen.toml");
    EXPECT_EQ(resolve_respelt_path(t.root / "tovlen.toml"), t.root / "tovvlen.toml");
    t.file("tovlen.toml");
    EXPECT_EQ(resolve_respelt_path(t.root / "tovlen.toml"), t.root / "tovlen.toml");
    // Only the last component is respelt.
    t.folder("tovlen_a/x");
    // A lookup that also respelt the parent would find this folder; the expected result is the
    // given path.
    t.folder("tovvlen_a/tovvlen");
    EXPECT_EQ(resolve_respelt_path(t.root / "tovlen_a" / "tovlen"), t.root / "tovlen_a" / "tovlen");
    EXPECT_EQ(resolve_respelt_path(fs::path()), fs::path());
}

}  // namespace
}  // namespace dravo::package
