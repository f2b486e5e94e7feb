#include "morva/morva-moderation/word_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/base/text.h"

namespace morva::moderation {
namespace {

// A small filter: whole words "darn" (mild) and "heck" (strong), in-word "blob" (severe) with
// "blobfish" allowed, and "zot" (strong) with the allowed "zoot" guarding the doubled letter.
WordFilter fixture() {
    WordFilter filter = build_word_filter({
        {FilterTier::Mild, "# mild\r\ndarn\r\n\r\n"},
        {FilterTier::Strong, "heck # a comment after the entry\nzot\n  \n#only a comment"},
        {FilterTier::Severe, "* blob\r\n*!!\r\n"},
    });
    return add_allow_list(std::move(filter), "# allowed\nblobfish\n*zoot\n");
}

TEST(WordFilter, BuildsEntriesInRowAndLineOrder) {
    const WordFilter filter = fixture();
    ASSERT_EQ(filter.entries.size(), 4u);  // "*!!" yields no letters and is skipped
    EXPECT_EQ(filter.entries[0].key, "darn");
    EXPECT_EQ(filter.entries[1].key, "heck");
    EXPECT_EQ(filter.entries[2].key, "zot");
    EXPECT_EQ(filter.entries[3].key, "blob");
    EXPECT_TRUE(filter.entries[3].in_word);
    EXPECT_FALSE(filter.entries[1].in_word);
    EXPECT_EQ(filter.entries[3].tier, FilterTier::Severe);
    ASSERT_EQ(filter.allow.size(), 2u);
    EXPECT_EQ(filter.allow[1], (std::vector<LetterRun>{{U'z', 1}, {U'o', 2}, {U't', 1}}));
}

TEST(WordFilter, MasksTable) {
    const WordFilter filter = fixture();
    struct Case {
        std::string text;
        bool include_mild;
        std::string masked;
    };
    const std::vector<Case> cases = {
        {"", true, ""},
        {"hello there", true, "hello there"},
        {"oh heck no", true, "oh **** no"},
        {"HECK", true, "****"},
        {"hecking", true, "hecking"},  // whole word only
        {"theck", true, "theck"},
        {"heeeck", true, "******"},  // repeated letters still match
        {"h3ck", true, "****"},      // digit for letter
        {"h\xc3\xa9"
         "ck",
         true, "****"},  // accent folds
        {"he\xc2\xad"
         "ck",
         true, "*****"},               // soft hyphen inside, masked with it
        {"h e c k", true, "*******"},  // spelt out, separators masked
        {"h.e.c.k!", true, "*******!"},
        {"he ck", true, "he ck"},  // two-letter words are not joined
        {"darn", true, "****"},
        {"darn", false, "darn"},  // mild only with include_mild
        {"blob", true, "****"},
        {"bigblobblob", true, "big********"},  // in-word, twice in one word
        {"blobfish", true, "blobfish"},        // allowed host word
        {"bloobfiish", true, "bloobfiish"},    // allowed with a repeated letter
        {"zot", true, "***"},
        {"zoot", true, "zoot"},    // allowed although it repeats a letter
        {"d@rn", true, "****"},    // "@" reads as "a"
        {"heck!", true, "****!"},  // a last "!" stays a mark
        {"\xe4\xbd\xa0 heck \xe4\xbd\xa0", true, "\xe4\xbd\xa0 **** \xe4\xbd\xa0"},
    };
    for (const Case& c : cases) {
        const std::string masked = mask_hits(filter, c.include_mild, c.text);
        EXPECT_EQ(masked, c.masked) << c.text;
        EXPECT_EQ(base::count_chars(masked), base::count_chars(c.text)) << c.text;
    }
}

TEST(WordFilter, HitPositionsCountCharacters) {
    const WordFilter filter = fixture();
    const auto hits = find_hits(filter, true, "\xc3\xa9 heck blob");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], (FilterHit{"heck", 2, 6, FilterTier::Strong}));
    EXPECT_EQ(hits[1], (FilterHit{"blob", 7, 11, FilterTier::Severe}));
}

TEST(WordFilter, NormalisesSymbolsAndCase) {
    EXPECT_EQ(letter_runs("$@!1"), (std::vector<LetterRun>{{U's', 1}, {U'a', 1}, {U'i', 2}}));
    EXPECT_EQ(letter_runs("!"), (std::vector<LetterRun>{}));
    EXPECT_EQ(letter_runs("\xc3\x9f"), (std::vector<LetterRun>{{U's', 1}}));  // sharp s folds to s
    // "İ" lower-cases to "i" plus a combining dot, which is dropped.
    EXPECT_EQ(letter_runs("\xc4\xb0"), (std::vector<LetterRun>{{U'i', 1}}));
}

TEST(WordFilter, InvalidBytesNeverBreakMasking) {
    const WordFilter filter = fixture();
    const std::string text = "\xff heck \xc3";
    EXPECT_EQ(mask_hits(filter, true, text), "\xff **** \xc3");
}

}  // namespace
}  // namespace morva::moderation
