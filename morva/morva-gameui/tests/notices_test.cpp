/*
 * Checks the text and trimming helpers that stand between game data and the UI messages sent to a
 * player. Moments go through share_text and come out as a dare or a refusal, and check_ui_message
 * applies the same rules to a whole message together with byte limits on its text fields. The
 * share card wraps a finished dare in a confirm menu, and trim_nav_view cuts a navigation view
 * down instead of refusing it. Each test builds its own input, so they can run in any order.
 */
#include "morva/morva-gameui/notices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::gameui {
namespace {

constexpr std::uint8_t time_kind = 0, score_kind = 1, reached_kind = 2, unlocked_kind = 3;

// Folds both outcomes into one string, so a single table can hold dares and refusals. The
// "refused: " prefix keeps a refusal from passing as a dare.
std::string dare_or_refusal(std::uint8_t kind, std::string name, std::uint32_t value = 0) {
    auto dare = share_text(Moment{kind, std::move(name), value});
    return dare ? *dare : "refused: " + dare.error().message();
}

TEST(ShareText, Dares) {
    // Exactly the longest name allowed. With three spaces around it the input is 35 characters and
    // still passes, because the length is taken after trimming.
    const std::string name32(32, 'n');
    // Times split into hours, minutes and seconds: 161 is 2 * 60 + 41, so 2:41, and 3725 is 3600 +
    // 2 * 60 + 5, so 1:02:05 with the minutes padded. 0 and 86400 sit just outside the range on
    // either side. Link words are matched in any letter case and reported in lower case, and
    // "Common" passes although it starts with "com".
    const std::vector<std::tuple<std::uint8_t, std::string, std::uint32_t, std::string>> cases = {
        {time_kind, "Tower", 161, "I ran Tower in 2:41. Can you beat my time?"},
        {time_kind, "Tower", 3725, "I ran Tower in 1:02:05. Can you beat my time?"},
        {time_kind, "Tower", 0, "refused: a time is 1 to 86399 seconds"},
        {time_kind, "Tower", 86400, "refused: a time is 1 to 86399 seconds"},
        {score_kind, "Arena", 120, "I scored 120 in Arena. Can you beat it?"},
        {reached_kind, " Peak  ", 0, "I reached Peak. Can you get there?"},
        {unlocked_kind, "Jet, Pack & more!", 0, "I unlocked Jet, Pack & more!. Can you do it too?"},
        {reached_kind, "Übergang 2", 0, "I reached Übergang 2. Can you get there?"},
        {reached_kind, "  ", 0, "refused: a moment's name is 1 to 32 characters"},
        {reached_kind, "  " + name32 + " ", 0, "I reached " + name32 + ". Can you get there?"},
        {reached_kind, name32 + "x", 0, "refused: a moment's name is 1 to 32 characters"},
        {reached_kind, "go.com", 0,
         "refused: a moment's name can't hold '.': letters, digits, spaces and ' - ! & , only"},
        {reached_kind, "tab\there", 0,
         "refused: a moment's name can't hold '\\t': letters, digits, spaces and ' - ! & , only"},
        {reached_kind, "a*b", 0, "I reached a*b. Can you get there?"},
        {reached_kind, "Go WWW", 0, "refused: a moment's name can't hold www: it reads as a link"},
        {reached_kind, "Wwwland", 0,
         "refused: a moment's name can't hold wwwland: it reads as a link"},
        {reached_kind, "HTTPS now", 0,
         "refused: a moment's name can't hold https: it reads as a link"},
        {reached_kind, "my-site dot net", 0,
         "refused: a moment's name can't hold dot: it reads as a link"},
        {reached_kind, "Common", 0, "I reached Common. Can you get there?"},
        {reached_kind, "\xff", 0,
         "refused: a moment's name can't hold '\xef\xbf\xbd': letters, digits, spaces and ' - ! & "
         ", only"},
    };
    for (const auto& [kind, name, value, expected] : cases) {
        EXPECT_EQ(dare_or_refusal(kind, name, value), expected) << name;
    }
}

TEST(CheckUiMessage, TextLimits) {
    using namespace ui::kind;
    const std::string at(2048, 'x'), over(2049, 'x');
    // Each field is tried at the limit or one byte over it. The two Share rows differ only in
    // kind: a value of 0 is refused as a time but accepted as a score.
    const std::vector<std::pair<UiMessage, std::optional<std::string>>> cases = {
        {Toast{at, at}, std::nullopt},
        {Toast{over, ""}, "the toast's text is 2049 bytes; a text field holds at most 2048"},
        {Toast{"hi", over}, "the toast's icon is 2049 bytes; a text field holds at most 2048"},
        {Banner{at}, std::nullopt},
        {Banner{over}, "the banner is 2049 bytes; a text field holds at most 2048"},
        {Share{0, "Run", 0}, "a time is 1 to 86399 seconds"},
        {Share{1, "Run", 0}, std::nullopt},
        {Close{3}, std::nullopt},
    };
    for (const auto& [message, refusal] : cases) EXPECT_EQ(check_ui_message(message), refusal);
}

TEST(ShareCard, ConfirmUnderTheShareId) {
    const OpenMenu card = share_card("I reached Peak. Can you get there?", true);
    EXPECT_EQ(card.menu, 0xFFFFFFFBu);
    EXPECT_EQ(card.title, "Challenge a friend");
    EXPECT_EQ(card.body, MenuSpec(ui::menu_body::Confirm{"I reached Peak. Can you get there?",
                                                         "Send invite", "Not now"}));
    // The flag changes the label of the yes button: true gives "Send invite", false gives "Copy".
    EXPECT_EQ(std::get<ui::menu_body::Confirm>(share_card("d", false).body).yes, "Copy");
}

TEST(TrimNavView, DropsCutsAndKeeps) {
    NavView view;
    // Two marks over the 128 that are kept. The entity equals the index, so a last entity of 127
    // proves that the tail was dropped and the order kept.
    for (int i = 0; i < 130; ++i) view.marks.push_back(ui::Mark{std::uint32_t(i)});
    // 46 ASCII bytes, then a two-byte letter on bytes 47 and 48, then two more bytes.
    view.marks[0].label = std::string(47, 'a') + "é" + "bb";
    view.marks[1].icon = std::string(60, 'i');
    const float nan = std::nanf("");
    // Points 3, 28 and 53 get a NaN height, which leaves 67 finite points out of 70.
    for (int i = 0; i < 70; ++i) {
        view.trail.push_back({float(i), i % 25 == 3 ? nan : 0.0f, 0});
    }
    view.waypoint = ui::WaypointDto{{1, 2, 3}, std::nullopt, std::string(49, 'w'), "flag"};
    const NavView trimmed = trim_nav_view(view);
    ASSERT_EQ(trimmed.marks.size(), 128u);
    EXPECT_EQ(trimmed.marks.back().entity, 127u);
    // The 47 letters leave one byte of the 48 allowed, and "é" needs two. The cut drops the whole
    // letter, since half of it would be broken UTF-8.
    EXPECT_EQ(trimmed.marks[0].label, std::string(47, 'a'));
    EXPECT_EQ(trimmed.marks[1].icon, std::string(48, 'i'));
    // Bad points go before the count is cut. Cutting to 64 first and then dropping three would
    // leave only 61.
    ASSERT_EQ(trimmed.trail.size(), 64u);
    for (const auto& p : trimmed.trail) EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_EQ(trimmed.trail.back().x, 66.0f);  // 3, 28 and 53 are gone
    ASSERT_TRUE(trimmed.waypoint);
    EXPECT_EQ(trimmed.waypoint->label, std::string(48, 'w'));

    // An overlong label is shortened, but a point that isn't finite can't be mended, so the whole
    // waypoint goes.
    view.waypoint->point.z = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(trim_nav_view(view).waypoint);
}

}  // namespace
}  // namespace morva::gameui
