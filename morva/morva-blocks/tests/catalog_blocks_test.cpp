/*
 * Exercises two functions of the vehicles block: the check of table rows and the list of client
 * action buttons. Rows are built cell by cell in `row`, and `vehicles_config` wraps them with four
 * positional settings into the config that the button tests pass on. The results are compared as
 * whole ordered lists, with actions first reduced to their ids, so a change of order fails as
 * surely as a missing entry.
 */
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/stock3d/stock3d_block.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/tests/declaration_text.h"

namespace morva::blocks {
namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;
using dravo::package::Issue;
using dravo::package::Issues;
using schema::Value;
using testing::declaration_text;
using testing::read_golden;

// Cells are found by position: 0 is the id, 10 the boost and 12 the colour, so a change in the
// table's column order must be followed here. The other twelve cells stay empty text.
ValueList row(const char* id, const char* color = "", double boost = 1.5) {
    ValueList r(15, Value::string(""));
    r[0] = Value::string(id);
    r[10] = Value::number(boost);
    r[12] = Value::string(color);
    return r;
}

TEST(VehicleRowCheckTest, IdsAndColours) {
    std::vector<ValueList> rows{row("kart"),
                                row(""),
                                row("Kart"),
                                row("kart"),
                                row("a", "#12"),
                                row("b", "#A0b0C0"),
                                row(std::string(33, 'a').c_str())};
    Issues problems = vehicle_row_check("vehicles", rows);
    // Each bad row gives one issue, in row order, with its index in the path. Row 3 is a duplicate
    // of row 0, while "Kart" in row 2 fails on its capital. Row 5 passes because hex digits may be
    // of either case, and 33 letters is one past the limit.
    Issues want{
        {"vehicles[1].id", "a vehicle id must match [a-z0-9_]{1,32}"},
        {"vehicles[2].id", "a vehicle id must match [a-z0-9_]{1,32}"},
        {"vehicles[3].id", "duplicate vehicle id \"kart\""},
        {"vehicles[4].color", "a vehicle color must be \"#rrggbb\""},
        {"vehicles[6].id", "a vehicle id must match [a-z0-9_]{1,32}"},
    };
    EXPECT_EQ(problems, want);
    // A row too short to hold an id or colour is refused without reading past it.
    std::vector<ValueList> short_rows{ValueList{}};
    EXPECT_EQ(vehicle_row_check("t", short_rows).size(), 1u);
}

std::vector<std::string> ids(const std::vector<ActionDef>& actions) {
    std::vector<std::string> out;
    for (const ActionDef& a : actions) out.push_back(a.id);
    return out;
}

// `pedals` is a whole Value rather than a bool so that a case can pass the wrong variant.
BlockConfig vehicles_config(std::vector<double> boosts, Value pedals) {
    BlockConfig config;
    config.descriptor = declare_vehicles_block();
    config.settings = {Value::integer(40), Value::number(3), Value::enumeration(0), pedals};
    // Table 0 must exist even when `boosts` is empty; the loop below indexes it.
    config.table_rows.emplace_back();
    for (std::size_t i = 0; i < boosts.size(); ++i) {
        config.table_rows[0].push_back(row("k", "", boosts[i]));
    }
    return config;
}

TEST(VehicleActionsTest, ButtonsFollowRowsAndPedals) {
    struct Case {
        std::vector<double> boosts;
        Value pedals;
        std::vector<std::string> ids;
    };
    // One row with a boost of at least 1.0 brings the boost button, so {0.9, 1.0} has it and {0.9}
    // does not. Integer 1 is not boolean true, so it adds no pedals.
    const Case cases[] = {
        {{}, Value::boolean(false), {"drift"}},
        {{}, Value::boolean(true), {"drift", "gas", "brake"}},
        {{0.9}, Value::boolean(false), {"drift"}},
        {{0.9, 1.0}, Value::boolean(true), {"boost", "drift", "gas", "brake"}},
        {{2}, Value::integer(1), {"boost", "drift"}},
    };
    for (const Case& c : cases) {
        BlockConfig config = vehicles_config(c.boosts, c.pedals);
        std::vector<ActionDef> actions;
        vehicle_client_actions(&config, actions);
        EXPECT_EQ(ids(actions), c.ids);
    }
    std::vector<ActionDef> none;
    vehicle_client_actions(nullptr, none);
    EXPECT_EQ(ids(none), (std::vector<std::string>{"drift"}));
}

TEST(VehicleActionsTest, KeepsTheGamesOwnRowsAndAddsOnce) {
    BlockConfig config = vehicles_config({1.5}, Value::boolean(true));
    ActionDef own = dravo::package::new_action("drift");
    own.label = "Slide";
    std::vector<ActionDef> actions{own};
    vehicle_client_actions(&config, actions);
    // The second call must add nothing, since ids already in the list are skipped. The game's own
    // drift also keeps its first place, where a fresh list would put boost ahead of it.
    vehicle_client_actions(&config, actions);
    EXPECT_EQ(ids(actions), (std::vector<std::string>{"drift", "boost", "gas", "brake"}));
    EXPECT_EQ(actions[0].label, "Slide");
    const ActionDef& boost = actions[1];
    EXPECT_EQ(boost.label, "Boost");
    EXPECT_EQ(boost.icon, "speed");
    EXPECT_FALSE(boost.hold);
    EXPECT_EQ(boost.slot, ActionSlot::RightTap);
    EXPECT_EQ(boost.priority, 1);
    EXPECT_FALSE(boost.key);
    EXPECT_TRUE(actions[2].hold);
    EXPECT_EQ(actions[2].slot, ActionSlot::Right);
    EXPECT_EQ(actions[3].slot, ActionSlot::Left);
}

}  // namespace
}  // namespace morva::blocks
