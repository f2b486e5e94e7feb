// What central code asks of a block stands in the block's own declaration: the lists read
// from the declarations hold every block that sets a hook, and no more.
#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"

namespace morva::blocks {
namespace {

TEST(DeclarationHooks, TheBlockListCarriesWhatEachDeclarationSets) {
    std::size_t always_on = 0, clocks = 0, tagged = 0, own_checks = 0;
    for (const BlockDescriptor& block : core_and_catalog()) {
        always_on += block.always_on;
        clocks += !block.clock_setter.empty();
        own_checks += block.checks_own_arguments;
        for (const EventDecl& event : block.events) tagged += event.known != KnownEvent::none;
    }
    EXPECT_EQ(always_on, 3u);
    EXPECT_EQ(clocks, 2u);
    EXPECT_EQ(own_checks, 13u);
    EXPECT_EQ(tagged, 20u);
}

}  // namespace
}  // namespace morva::blocks
