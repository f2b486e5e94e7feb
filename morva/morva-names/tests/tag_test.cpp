#include "morva/morva-names/tag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "lib/base/text.h"

namespace morva::names {
namespace {

struct TagCase {
    const char* text;
    bool bot;
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class BotTag : public testing::TestWithParam<TagCase> {};

TEST_P(BotTag, Reads) { EXPECT_EQ(looks_like_bot_tag(GetParam().text), GetParam().bot); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BotTag,
    testing::Values(
        // Standalone words and their edges.
        TagCase{"[BOT] Zib", true}, TagCase{"bot", true}, TagCase{"Bot", true},
        TagCase{"bOt", true}, TagCase{"bot_maker", true}, TagCase{"my_bot", true},
        TagCase{"|BOT|", true}, TagCase{"IBOTI", true}, TagCase{"1bot1", true},
        TagCase{"the bot here", true},
        // Words that merely hold the letters.
        TagCase{"Robot", false}, TagCase{"Bottle", false}, TagCase{"Botany", false},
        TagCase{"abbot", false}, TagCase{"", false}, TagCase{"Alice", false},
        TagCase{"B.OT", false}, TagCase{"BO", false},
        // Spelled out.
        TagCase{"B O T", true}, TagCase{"b.o.t", true}, TagCase{"B-O-T", true},
        TagCase{"b_o_t", true}, TagCase{"x b o t", true}, TagCase{"B. O. T.", true},
        // Disguises: small capitals, full width, Cyrillic and Greek, zero for O, accents,
        // zero-width characters, soft hyphen.
        TagCase{"\u0299\u1D0F\u1D1B", true}, TagCase{"\uFF22\uFF2F\uFF34", true},
        TagCase{"\u0412\u041E\u0422", true}, TagCase{"\u0392\u039F\u03A4", true},
        TagCase{"B0T", true}, TagCase{"b\u00F3t", true}, TagCase{"B\u0301O\u0308T", true},
        TagCase{"B\u200BO\u200DT", true}, TagCase{"B\u00ADO\u2060T", true},
        TagCase{"\u0432\u043E\u0442", true},  // lower-case Cyrillic upper-cases to lookalikes
        TagCase{"Robot\u200B", false}));

TEST(NormalizeName, RemovesInvisiblesComposesAndTrims) {
    struct Case {
        const char* text;
        const char* normal;
    };
    const Case cases[] = {
        {"  Alice  ", "Alice"},   {"\u200B\u2800\u115F", ""}, {"A\u200Bl\u00ADi\uFEFFce", "Alice"},
        {"\uFF21\uFF42", "Ab"},                                // full width folds to ASCII
        {"e\u0301", "\u00E9"},                                 // composed
        {"Ann  Lee", "Ann  Lee"},                              // inner white space stays
        {"\tBob\x7F\n", "Bob"},   {"\u3000Zoe\u00A0", "Zoe"},  // ideographic space and no-break
                                                               // space trimmed
    };
    for (const Case& c : cases) EXPECT_EQ(normalize_name(c.text), c.normal) << c.text;
}

TEST(DisplayName, CutsAtSixteenCharactersAndThirtyTwoBytes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    std::string eleven_wide;
    for (int i = 0; i < 11; ++i) eleven_wide += "\u4E2D";
    const Case cases[] = {
        {"abcdefghijklmnopqrst", "abcdefghijklmnop"},
        {eleven_wide, eleven_wide.substr(0, 30)},
        {"  Bob  ", "Bob"},
        {"abcdefghijklmno pq", "abcdefghijklmno"},  // cut before the space, then trimmed
        {"\u200B \u2800 ", ""},
        {"\xFF\xFE", "\uFFFD\uFFFD"},  // bad bytes read as replacement characters
    };
    for (const Case& c : cases) EXPECT_EQ(display_name(c.text), c.shown) << c.text;
    EXPECT_EQ(clean_player_name("  Bob  "), "Bob");
}

TEST(DisplayName, AnyBytesGiveValidBoundedText) {
    // Malformed UTF-8, NUL bytes, surrogate encodings, lone marks and random bytes: every result
    // is valid UTF-8 within the limits, and nothing fails.
    std::vector<std::string> inputs = {
        std::string("\0\0abc", 5),
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\x80\x80",
        "\u0301\u0301\u0301",
        "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
        "\U0001F600",
        "\uFDFA",  // one character that NFKC turns into eighteen
    };
    std::uint64_t state = 99;
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        for (int n = 0; n < 24; ++n) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            bytes += static_cast<char>(state >> 56);
        }
        inputs.push_back(bytes);
    }
    for (const std::string& text : inputs) {
        const std::string shown = display_name(text);
        EXPECT_TRUE(base::is_valid_utf8(shown));
        EXPECT_LE(shown.size(), 32u);
        EXPECT_LE(base::count_chars(shown), 16u);
        EXPECT_TRUE(base::is_valid_utf8(normalize_name(text)));
        (void)looks_like_bot_tag(text);
    }
    EXPECT_EQ(display_name("\uFDFA"),
              "\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 \u0648\u0633");
}

}  // namespace
}  // namespace morva::names
