#include "morva/morva-world/package/lint_scopes.h"

#include <gtest/gtest.h>

namespace morva::world::package {
namespace {

LintScopes outermost() {
    LintScopes s;
    s.scopes.emplace_back();
    return s;
}

TEST(LintScopes, ShadowingAndRedeclaringGiveFreshNumbers) {
    LintScopes s = outermost();
    declare_name(s, "x", 0);
    EXPECT_EQ(resolve_name(s, "x"), 1u);
    s.scopes.emplace_back();
    declare_name(s, "x", 0);
    EXPECT_EQ(resolve_name(s, "x"), 2u);
    s.scopes.pop_back();
    EXPECT_EQ(resolve_name(s, "x"), 1u);
    // Twice in one scope: the later one.
    declare_name(s, "x", 1);
    EXPECT_EQ(resolve_name(s, "x"), 3u);
    EXPECT_EQ(s.scopes.front().back().flag, 1u);
    // Names compare byte for byte.
    declare_name(s, "X", 0);
    EXPECT_EQ(resolve_name(s, "x"), 3u);
}

TEST(LintScopes, AGlobalGetsOneNumberWhereverItIsUsed) {
    LintScopes s = outermost();
    declare_name(s, "a", 0);
    declare_name(s, "b", 0);
    s.scopes.emplace_back();
    s.scopes.emplace_back();
    const std::uint64_t before = s.counter;
    const std::uint64_t first = resolve_name(s, "y");
    EXPECT_EQ(first, before + 1);
    s.scopes.pop_back();
    EXPECT_EQ(resolve_name(s, "y"), first);
    s.scopes.pop_back();
    EXPECT_EQ(resolve_name(s, "y"), first);
    ASSERT_EQ(s.scopes.size(), 1u);
    EXPECT_EQ(s.scopes.front().back().name, "y");
    // A later local of that name shadows the global.
    s.scopes.emplace_back();
    declare_name(s, "y", 0);
    EXPECT_NE(resolve_name(s, "y"), first);
}

TEST(LintScopes, NoScopeOpenStoresNothing) {
    LintScopes s;
    declare_name(s, "x", 0);
    EXPECT_EQ(s.counter, 1u);
    EXPECT_EQ(resolve_name(s, "x"), 2u);
    EXPECT_EQ(resolve_name(s, "x"), 3u);
    EXPECT_TRUE(s.scopes.empty());
}

}  // namespace
}  // namespace morva::world::package
