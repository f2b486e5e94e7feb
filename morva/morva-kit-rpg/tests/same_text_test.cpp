// The in-line text comparison of the item and table snapshots: a difference at any byte of
// texts of every length around its word steps is seen.
#include <gtest/gtest.h>

#include <string>

#include "morva/morva-kit-rpg/items/item_cache.h"

namespace morva::kit_rpg {
namespace {

TEST(SameText, EveryByteCounts) {
    for (std::size_t n = 0; n <= 19; ++n) {
        const std::string a(n, 'x');
        EXPECT_TRUE(same_text(a, std::string(n, 'x'))) << n;
        EXPECT_FALSE(same_text(a, std::string(n + 1, 'x'))) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = 'y';
            EXPECT_FALSE(same_text(a, b)) << n << " at " << at;
        }
    }
}

}  // namespace
}  // namespace morva::kit_rpg
