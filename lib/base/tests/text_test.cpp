#include "lib/base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

TEST(Utf8, Validity) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"h\xC3\xA9llo", true},
        {"\xF0\x9F\x98\x80", true},   // emoji
        {"\xC3", false},              // truncated
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong three-byte
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // stray continuation
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

TEST(Text, EscapeControls) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain/é.luau", "plain/é.luau"},
        {"a\nerror: forged", "a\\nerror: forged"},
        {"\r\t", "\\r\\t"},
        {std::string_view("\x1b[31m\x00\x7f", 7), "\\x1b[31m\\x00\\x7f"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escape_controls(text), escaped) << text;
}

TEST(Text, EscapeUnprintable) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"main:1: é\n\tin function", "main:1: é\n\tin function"},
        {std::string_view("a\0b", 3), "a\\x00b"},
        {"bad \xFF\xFE utf", "bad \\xff\\xfe utf"},
        {"\xC3", "\\xc3"},                  // a cut character
        {"\xE2\x82\xAC\x80", "€\\x80"},     // a stray continuation after a whole one
        {"\r\x1b[31m\x7f", "\\x0d\\x1b[31m\\x7f"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escape_unprintable(text), escaped) << text;
}

TEST(Utf8, CountsAndCuts) {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    EXPECT_EQ(count_chars(text), 4u);
    EXPECT_EQ(cut_at_byte_limit(text, 100), text);
    EXPECT_EQ(cut_at_byte_limit(text, 2), "a");  // é would be split
    EXPECT_EQ(cut_at_byte_limit(text, 3), "a\xC3\xA9");
    EXPECT_EQ(cut_at_byte_limit(text, 9), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(cut_at_byte_limit(text, 0), "");
    EXPECT_EQ(cut_at_char_limit(text, 2), "a\xC3\xA9");
    EXPECT_EQ(cut_at_char_limit(text, 4), text);
    EXPECT_EQ(cut_at_char_limit(text, 0), "");
}

TEST(Utf8, EncodeDecodeRoundTrip) {
    for (char32_t cp : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
        std::string out;
        append_utf8(out, cp);
        EXPECT_TRUE(is_valid_utf8(out));
        std::size_t pos = 0;
        EXPECT_EQ(decode_utf8(out, pos), cp);
        EXPECT_EQ(pos, out.size());
    }
}

}  // namespace
}  // namespace base

TEST(Text, TrimsUnicodeWhiteSpace) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\n ", ""},
        {"  a b  ", "a b"},
        {"\u3000intro\u00a0", "intro"},
        {"\u2003x\u200b", "x\u200b"},  // U+200B is not white space
        {"é ", "é"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(base::trim_white_space(in), out) << in;
}

TEST(Text, QuotesTextsAndCharacters) {
    const std::pair<std::string_view, std::string_view> texts[] = {
        {"plain é", "\"plain é\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l\nt\tr\r", "\"l\\nt\\tr\\r\""},
        {std::string_view("\0\x01\x7f", 3), "\"\\0\\u{1}\\u{7f}\""},
        {"it's", "\"it's\""},
    };
    for (const auto& [in, out] : texts) EXPECT_EQ(base::quoted(in), out) << in;
    EXPECT_EQ(base::quoted_char('.'), "'.'");
    EXPECT_EQ(base::quoted_char('\''), "'\\''");
    EXPECT_EQ(base::quoted_char('"'), "'\"'");
    EXPECT_EQ(base::quoted_char('\t'), "'\\t'");
    EXPECT_EQ(base::quoted_char(0x85), "'\\u{85}'");
    EXPECT_EQ(base::quoted_char(0x20AC), "'€'");
}

TEST(Text, TitleWordsOfAnUnderscoredText) {
    struct Case {
        std::string_view text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"___", {}},
        {"police_car", {"Police", "Car"}},
        {"_kart__x_", {"Kart", "X"}},
        {"9lives_\xc3\xa9lan_Big", {"9lives", "\xc3\xa9lan", "Big"}},
    };
    for (const Case& c : cases) {
        base::TitleWordWalk walk{c.text};
        std::vector<std::string> got;
        while (auto word = base::next_title_word(walk)) got.push_back(*word);
        EXPECT_EQ(got, c.words) << c.text;
        EXPECT_FALSE(base::next_title_word(walk));
    }
}
