#pragma once
// The word filter: entries in three tiers of severity and an allow list, matched against text
// after a normalisation that undoes look-alike symbols, digits for letters, accents, invisible
// characters, repeated letters and words spelt out letter by letter. It only finds and masks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morva::moderation {

/// How severe an entry is: Mild passes standard chat, Strong is masked in all chat, Severe
/// everywhere.
enum class FilterTier : std::uint8_t { Mild = 0, Strong = 1, Severe = 2 };

/// A maximal run of one character after normalisation.
struct LetterRun {
    char32_t ch = 0;
    std::uint32_t count = 1;
    bool operator==(const LetterRun&) const = default;
};

/// One entry of a tier list.
struct FilterEntry {
    /// The normalised letters, each run written out in full.
    std::string key;
    std::vector<LetterRun> runs;
    /// Also matches inside longer words.
    bool in_word = false;
    FilterTier tier = FilterTier::Mild;
};

/// The built filter; read-only once built.
struct WordFilter {
    /// In the order of the rows given to `build_word_filter`, then line order.
    std::vector<FilterEntry> entries;
    /// Whole words inside which a hit does not count.
    std::vector<std::vector<LetterRun>> allow;
};

/// One hit: positions counted in characters of the given text, `end` exclusive.
struct FilterHit {
    std::string key;
    std::size_t start = 0;
    std::size_t end = 0;
    FilterTier tier = FilterTier::Mild;
    bool operator==(const FilterHit&) const = default;
};

/// One normalised character with the index of the given text's character it came from.
struct NormalChar {
    char32_t ch = 0;
    std::size_t pos = 0;
};

/// The normalised characters of `text` (invalid UTF-8 bytes count as one character each).
std::vector<NormalChar> normalize_chars(std::string_view text);

/// The runs of the alphanumeric normalised characters of `text`.
std::vector<LetterRun> letter_runs(std::string_view text);

/// A filter from (tier, list text) rows, used in the given order; its allow list is empty.
WordFilter build_word_filter(const std::vector<std::pair<FilterTier, std::string>>& rows);

/// Appends the entries of an allow-list text to the filter's allow list.
WordFilter add_allow_list(WordFilter filter, std::string_view text);

/// Every hit of the text, by entry, then word, then start run; Mild entries only with
/// `include_mild`.
std::vector<FilterHit> find_hits(const WordFilter& filter, bool include_mild,
                                 std::string_view text);

/// The text with every character inside a hit replaced by "*"; as many characters as the input.
std::string mask_hits(const WordFilter& filter, bool include_mild, std::string_view text);

}  // namespace morva::moderation
