/*
 * Checks both readers of an item's extra entries against hand-built rows. A table of cases covers
 * the model text, and one mixed row covers the filter, with near-miss keys such as "models" and
 * "moves" that must not match.
 */
#include "morva/morva-world/items/item_fields.h"

#include <gtest/gtest.h>

namespace morva::world {
namespace {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

// Starts from the default item and replaces its extra entries wholesale, so a case sees just the
// entries it lists.
dravo::package::ItemDef item_with(DataMap extra) {
    auto item = dravo::package::default_item("torch");
    item.extra = std::move(extra);
    return item;
}

TEST(ItemFields, ModelIsTheFirstNonEmptyTextEntry) {
    struct Case {
        const char* what;
        DataMap extra;
        std::optional<std::string> model;
    };
    const Case cases[] = {
        {"text", {{"model", "stock/torch"}}, "stock/torch"},
        {"empty text", {{"model", ""}}, std::nullopt},
        {"number", {{"model", DataValue(3.0)}}, std::nullopt},
        {"none", {{"sound", "whoosh"}}, std::nullopt},
        {"first entry only", {{"model", DataValue(1.0)}, {"model", "late"}}, std::nullopt},
        {"prefix is another key", {{"models", "stock/torch"}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(item_model(item_with(c.extra)), c.model) << c.what;
}

TEST(ItemFields, ClientFieldsAreTheFourKeysInOrderWithWholeValues) {
    // A nested map with a list inside shows that a kept entry is copied with its whole value, not
    // only its top level.
    const DataValue trail = DataMap{{"color", "#ffaa00"}, {"width", DataList{1.0, 2.0}}};
    const auto item = item_with({{"consume", true},
                                 {"model", "stock/potion"},
                                 {"models", "x"},
                                 {"moves", 1.0},
                                 {"sound", "glug"},
                                 {"trail", trail}});
    // Three of the six entries remain, in row order: "consume" stays ahead of "model" although the
    // filter's key list names it last.
    const DataMap expected = {{"consume", true}, {"model", "stock/potion"}, {"trail", trail}};
    EXPECT_EQ(item_client_fields(item), expected);
    EXPECT_TRUE(item_client_fields(item_with({{"sound", "glug"}})).empty());
    EXPECT_EQ(item_client_fields(item_with({{"move", "dash"}})), (DataMap{{"move", "dash"}}));
}

}  // namespace
}  // namespace morva::world
