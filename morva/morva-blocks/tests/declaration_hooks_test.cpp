// What central code asks of a block stands in the block's own declaration: the lists read
// from the declarations hold every block that sets a hook, and no more.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "morva/morva-blocks/block_list.h"

namespace morva::blocks {
namespace {

TEST(DeclarationHooks, TheBlockListCarriesWhatEachDeclarationSets) {
    std::size_t always_on = 0, clocks = 0, tagged = 0, own_checks = 0, services = 0, fill_bots = 0,
                known_functions = 0, held_models = 0, shows_held = 0;
    for (const BlockDescriptor& block : core_and_catalog()) {
        always_on += block.always_on;
        clocks += !block.clock_setter.empty();
        own_checks += block.checks_own_arguments;
        services += block.host_service != HostService::none;
        fill_bots += block.fill_bots != nullptr;
        held_models += block.held_models != nullptr;
        shows_held += block.shows_held_models;
        for (const EventDecl& event : block.events) tagged += event.known != KnownEvent::none;
        for (const BlockFunction& function : block.functions) {
            known_functions += function.known != KnownFunction::none;
        }
    }
    EXPECT_EQ(always_on, 3u);
    EXPECT_EQ(clocks, 2u);
    EXPECT_EQ(own_checks, 13u);
    EXPECT_EQ(tagged, 70u);
    EXPECT_EQ(services, 3u);
    EXPECT_EQ(fill_bots, 1u);
    EXPECT_EQ(known_functions, 1u);
    EXPECT_EQ(held_models, 1u);
    EXPECT_EQ(shows_held, 1u);
}

// Central code takes the first block that tags an event or a function: a second block with the
// same tag would never be heard.
TEST(DeclarationHooks, EachTagIsSetOnce) {
    std::map<KnownEvent, std::string> events;
    std::map<KnownFunction, std::string> functions;
    for (const BlockDescriptor& block : core_and_catalog()) {
        for (const EventDecl& event : block.events) {
            if (event.known == KnownEvent::none) continue;
            const auto [first, inserted] = events.emplace(event.known, block.name);
            EXPECT_TRUE(inserted) << block.name << "." << event.name << " repeats the tag of "
                                  << first->second;
        }
        for (const BlockFunction& function : block.functions) {
            if (function.known == KnownFunction::none) continue;
            const auto [first, inserted] = functions.emplace(function.known, block.name);
            EXPECT_TRUE(inserted) << block.name << "." << function.name << " repeats the tag of "
                                  << first->second;
        }
    }
}

}  // namespace
}  // namespace morva::blocks
