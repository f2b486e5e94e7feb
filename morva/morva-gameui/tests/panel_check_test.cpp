/*
 * Runs check_panel over a table of panels at and just past each limit and compares the exact
 * refusal, where no refusal means the panel passes. Small builders keep each case to the one
 * property it is about, so a case can't fail for a second reason. The last two tests cover the
 * reach of the id rule and the order in which elements are looked up by id.
 */
#include "morva/morva-gameui/panel_check.h"

#include <gtest/gtest.h>

#include "morva/morva-gameui/tests/fixtures.h"

namespace morva::gameui {
namespace {

using namespace testing;

// One row of the table. The name only labels a failure, and an empty refusal means that the panel
// must pass.
struct PanelCase {
    const char* name;
    PanelSpec panel;
    std::optional<std::string> refusal;
};

// The text at the end counts as a level, so chain(8) is seven columns around one text. None of
// them has an id, so only the depth can be refused.
PanelElement chain(int levels) {
    PanelElement e = text("", "end");
    for (int i = 1; i < levels; ++i) e = column({e});
    return e;
}

// Works on its own copy and returns it, so an element can be altered in the middle of an
// expression.
PanelElement with(PanelElement e, auto change) {
    change(e);
    return e;
}

std::vector<PanelCase> panel_cases() {
    // Puts the element under a plain root column, so it is checked as a child and not as the root.
    const auto one = [](PanelElement e, std::uint8_t place = 6) {
        return panel("p", column({std::move(e)}), place);
    };
    std::vector<PanelCase> c;
    c.push_back({"id_ok", panel("shop_2", column({})), std::nullopt});
    c.push_back({"id_capital", panel("Shop", column({})),
                 "panel id \"Shop\" must be 1 to 32 of a-z, 0-9 and _"});
    c.push_back({"id_hyphen", panel("a-b", column({})),
                 "panel id \"a-b\" must be 1 to 32 of a-z, 0-9 and _"});
    c.push_back({"id_33", panel(std::string(33, 'a'), column({})),
                 "panel id \"" + std::string(33, 'a') + "\" must be 1 to 32 of a-z, 0-9 and _"});
    c.push_back({"title_201", panel("p", column({}), 6, std::string(201, 't')),
                 "the title is 201 characters; a panel text holds at most 200"});
    {
        // The root counts as well: 199 texts and the column make exactly 200, and the text added
        // next makes 201.
        std::vector<PanelElement> kids(199, text("", "x"));
        c.push_back({"200_elements", panel("p", column(kids)), std::nullopt});
        kids.push_back(text("", "x"));
        c.push_back(
            {"201_elements", panel("p", column(kids)), "a panel holds at most 200 elements"});
    }
    c.push_back({"eight_deep", panel("p", chain(8)), std::nullopt});
    c.push_back({"nine_deep", panel("p", chain(9)), "a panel nests at most 8 deep"});
    // The two uses lie at different depths, so ids have to be compared over the whole tree and not
    // just among siblings.
    c.push_back({"id_twice", panel("p", column({text("a", ""), column({button("a")})})),
                 "element id \"a\" is used twice"});
    c.push_back({"element_id_bad", one(text("A", "")),
                 "element id \"A\" must be 1 to 32 of a-z, 0-9 and _"});
    c.push_back({"w_2000", one(with(text("t", ""), [](auto& e) { e.w = 2000; })), std::nullopt});
    c.push_back({"w_over", one(with(text("t", ""), [](auto& e) { e.w = 2000.5f; })),
                 "w of \"t\" must be a number from 0 to 2000"});
    // Negative zero compares equal to 0, so it is within the range despite its sign.
    c.push_back(
        {"w_negative_zero", one(with(text("t", ""), [](auto& e) { e.w = -0.0f; })), std::nullopt});
    c.push_back({"grow_11", one(with(text("", ""), [](auto& e) { e.grow = 11; })),
                 "grow of \"\" must be a number from 0 to 10"});
    // The first coordinate is fine and only the second is over 1, which shows that both are
    // checked.
    c.push_back({"at_y",
                 one(with(text("t", ""),
                          [](auto& e) {
                              e.at = std::array<float, 2>{0.5f, 1.2f};
                          })),
                 "at of \"t\" must be a number from 0 to 1"});
    // NaN compares false with both bounds. A check that only looked for values below 0 or above
    // 2000 would let it through.
    c.push_back(
        {"h_nan",
         one(with(text("t", ""), [](auto& e) { e.h = std::numeric_limits<float>::quiet_NaN(); })),
         "h of \"t\" must be a number from 0 to 2000"});
    c.push_back({"text_with_child", one(node("t", el::Text{}, {text("", "")})),
                 "only rows, columns, grids and stacks have children (\"t\")"});
    c.push_back({"gap_65", one(node("r", el::Row{65, 1, false})),
                 "gap of \"r\" must be a number from 0 to 64"});
    c.push_back({"grid_13", one(node("g", el::Grid{13, 8, false})), "a grid has 1 to 12 columns"});
    c.push_back({"grid_0", one(node("g", el::Grid{0, 8, false})), "a grid has 1 to 12 columns"});
    c.push_back({"bar_max_0", one(node("", el::Bar{1, 0, "", 0})),
                 "a bar or ring needs a value and a max above 0"});
    c.push_back({"ring_max_negative", one(node("", el::Ring{1, -1, "", 0})),
                 "a bar or ring needs a value and a max above 0"});
    c.push_back({"bar_value_inf",
                 one(node("", el::Bar{std::numeric_limits<float>::infinity(), 1, "", 0})),
                 "a bar or ring needs a value and a max above 0"});
    // Only the max has to be above 0. The value just needs to be finite, so -3 of 1 passes.
    c.push_back({"bar_value_negative", one(node("", el::Bar{-3, 1, "", 0})), std::nullopt});
    c.push_back({"button_no_id", one(button("")), "a button needs an id"});
    c.push_back({"slot_no_id", one(slot("", "", {})), "a slot needs an id"});
    c.push_back({"slot_nine_groups", one(slot("s", "", std::vector<std::string>(9, "g"))),
                 "a slot accepts at most 8 groups"});
    // An empty name is refused in the list of accepted groups, but as the slot's own drag group it
    // passes, as the "slot_empty_drag" case shows.
    c.push_back(
        {"slot_empty_group", one(slot("s", "", {""})), "a drag group is 1 to 32 characters"});
    c.push_back({"slot_long_drag", one(slot("s", std::string(33, 'g'), {})),
                 "a drag group is 1 to 32 characters"});
    c.push_back({"slot_empty_drag", one(slot("s", "", {})), std::nullopt});
    const auto keyed = [](char32_t key) {
        return with(button("b"), [&](auto& e) { std::get<el::Button>(e.element).key = key; });
    };
    // The same key "e" is refused at place 1 and accepted at place 6, so the play keys are barred
    // by place and not in general.
    c.push_back({"play_key_overlay", one(keyed('e'), 1),
                 "key \"e\" is a play key; an overlay can't use w, a, s, d, e, f, h or b"});
    c.push_back({"play_key_modal", one(keyed('e'), 6), std::nullopt});
    c.push_back({"capital_key", one(keyed('E'), 6), "key \"E\" must be one lowercase letter"});
    c.push_back({"digit_key", one(keyed('5'), 5), "key \"5\" must be one lowercase letter"});
    // 200 characters but 400 bytes. It passes, so the limit counts characters; a count of bytes
    // would refuse it.
    c.push_back({"text_200_two_byte_chars",
                 one(text("",
                          [] {
                              std::string s;
                              for (int i = 0; i < 200; ++i) s += "é";
                              return s;
                          }())),
                 std::nullopt});
    c.push_back({"text_201_chars", one(text("", std::string(201, 'x'))),
                 "a text is 201 characters; a panel text holds at most 200"});
    c.push_back(
        {"button_icon",
         one(with(button("b"),
                  [](auto& e) { std::get<el::Button>(e.element).icon = std::string(201, 'i'); })),
         "an icon is 201 characters; a panel text holds at most 200"});
    return c;
}

TEST(PanelCheck, Limits) {
    for (const auto& c : panel_cases()) EXPECT_EQ(check_panel(c.panel), c.refusal) << c.name;
}

// Each call sees one panel alone, so ids have to be unique within a panel but not between panels.
TEST(PanelCheck, SameIdInTwoPanelsPasses) {
    EXPECT_EQ(check_panel(panel("a", column({button("go")}))), std::nullopt);
    EXPECT_EQ(check_panel(panel("b", column({button("go")}))), std::nullopt);
}

TEST(PanelCheck, FindElementPathIsPreOrder) {
    const PanelElement root = column({text("x", ""), column({button("b"), text("t", "")}, "b")});
    // The column and the button inside it share the id "b". Pre-order visits the parent first, so
    // the column's path {1} is returned and not {1, 0}.
    EXPECT_EQ(find_element_path(root, "b"), ElementPath{1});
    EXPECT_EQ(find_element_path(root, "t"), (ElementPath{1, 1}));
    // The root has an empty id, yet searching for one finds nothing: it means "no id" and is never
    // matched.
    EXPECT_EQ(find_element_path(root, ""), std::nullopt);
    EXPECT_EQ(find_element_path(root, "none"), std::nullopt);
    EXPECT_EQ(element_at(root, ElementPath{1, 1})->id, "t");
    // The root has two children, so index 2 is one past the end and gives a null pointer, which
    // callers have to expect from a path that no longer fits.
    EXPECT_EQ(element_at(root, ElementPath{2}), nullptr);
}

}  // namespace
}  // namespace morva::gameui
