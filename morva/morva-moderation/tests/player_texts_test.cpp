/*
 * Runs chat events through the masking and then asks the book for each form again. Every test
 * starts with an empty book and the same two-word filter, so what a lookup finds comes from that
 * test's own events. The order of calls matters, since later events add entries and can push out
 * older ones.
 */
#include "morva/morva-moderation/player_texts.h"

#include <gtest/gtest.h>

namespace morva::moderation {
namespace {

using schema::Value;
using schema::ValueList;

// One word per tier tells the forms apart: "darn" is masked only in the strict form, "heck" in the
// standard form too.
WordFilter fixture() {
    return build_word_filter({{FilterTier::Mild, "darn\n"}, {FilterTier::Strong, "heck\n"}});
}

TEST(PlayerTexts, ChatTextsAreMaskedRecordedAndShownPerViewer) {
    const WordFilter filter = fixture();
    PlayerTextBook book;
    ValueList args = mask_event_args(filter, book, 7, "ChatSay",
                                     {Value::string("oh darn it"), Value::integer(3)});
    EXPECT_EQ(*args[0].as_str(), "oh **** it");
    EXPECT_EQ(*args[1].as_int(), 3);
    // A standard viewer gets the mild word back, a strict one keeps the mask; the log is typed.
    EXPECT_EQ(text_for_viewer(book, 7, "oh **** it", false), "oh darn it");
    EXPECT_EQ(text_for_viewer(book, 7, "oh **** it", true), "oh **** it");
    EXPECT_EQ(typed_text(book, 7, "oh **** it"), "oh darn it");
    // A script that passes on only part of the text gets the matching part.
    EXPECT_EQ(typed_text(book, 7, "**** it"), "darn it");
    // Strong words stay masked for standard viewers.
    mask_event_args(filter, book, 7, "ChatSay", {Value::string("heck darn")});
    // The typed text "heck darn" is "**** ****" in strict form and "**** darn" in standard form.
    // The older entry "oh **** it" does not contain the text looked up.
    EXPECT_EQ(text_for_viewer(book, 7, "**** ****", false), "**** darn");
    forget_player_texts(book, 7);
    EXPECT_EQ(typed_text(book, 7, "**** ****"), "**** ****");
}

TEST(PlayerTexts, CleanTextsAndOtherEventsAreNotRecorded) {
    const WordFilter filter = fixture();
    PlayerTextBook book;
    mask_event_args(filter, book, 1, "ChatSay", {Value::string("hello")});
    // Even the player's key is absent, because the book is touched only for a changed string.
    EXPECT_TRUE(book.empty());
    // The string lies two lists deep, so this covers the recursion; an event other than ChatSay is
    // masked but leaves no entry.
    ValueList nested = mask_event_args(filter, book, 1, "Shout",
                                       {Value::list({Value::list({Value::string("darn")})})});
    EXPECT_EQ(*(*(*nested[0].as_list())[0].as_list())[0].as_str(), "****");
    EXPECT_TRUE(book.empty());
}

TEST(PlayerTexts, KeepsTheLastFourAndMultiByteSlices) {
    const WordFilter filter = fixture();
    PlayerTextBook book;
    for (int i = 0; i < 5; ++i) {
        mask_event_args(filter, book, 2, "ChatSay",
                        {Value::string("\xc3\xa9" + std::to_string(i) + " darn")});
    }
    ASSERT_EQ(book[2].size(), 4u);
    // The literal is split because a hex escape takes every hex digit after it, so the "0" would
    // join "\xa9".
    EXPECT_EQ(typed_text(book, 2,
                         "\xc3\xa9"
                         "0 ****"),
              "\xc3\xa9"
              "0 ****");  // dropped
    // The match starts at byte 2 but at character 1, as "é" has two bytes; counting bytes would
    // lose the "4".
    EXPECT_EQ(typed_text(book, 2, "4 ****"), "4 darn");
    EXPECT_EQ(typed_text(book, 2, ""), "");
}

}  // namespace
}  // namespace morva::moderation
