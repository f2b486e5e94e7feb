// The bridge for declarations that do not carry yet what central code asks of a block: it fills
// only what a declaration leaves unset, for the names it keeps entries of, and once.
#include "morva/morva-blocks/pending_declarations.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"

namespace morva::blocks {
namespace {

void own_rules(schema::ValueList&, std::string_view, dravo::package::Issues&) {}

TEST(PendingDeclarations, FillsOnlyWhatTheDeclarationLeavesUnset) {
    BlockDescriptor teams;
    teams.name = "teams";
    add_pending_declarations(teams);
    const SettingsRules kept = teams.settings_steps.rules;
    EXPECT_NE(kept, nullptr);
    add_pending_declarations(teams);
    EXPECT_EQ(teams.settings_steps.rules, kept);

    BlockDescriptor own;
    own.name = "teams";
    own.settings_steps.rules = own_rules;
    add_pending_declarations(own);
    EXPECT_EQ(own.settings_steps.rules, own_rules);

    BlockDescriptor other;
    other.name = "not_a_block";
    other.events.push_back({"Won", {}});
    add_pending_declarations(other);
    EXPECT_EQ(other.settings_steps.rules, nullptr);
    EXPECT_FALSE(other.checks_own_arguments || other.always_on);
    EXPECT_TRUE(other.clock_setter.empty());
    EXPECT_EQ(other.events[0].known, KnownEvent::none);
}

TEST(PendingDeclarations, EveryBlockListCarriesTheEntries) {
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
