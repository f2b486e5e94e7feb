/*
 * Finds and masks listed words by reducing both the lists and the text to runs of normalised
 * letters. Entries and text share `normalize_chars`, so a change there shifts both sides together.
 * `find_hits` cuts the text into words, drops the allowed ones and lays each entry over the rest,
 * run by run. Every normalised character keeps the position it came from, which lets `mask_hits`
 * cover the original characters. The filter is built first with `build_word_filter`, then extended
 * with `add_allow_list`.
 */
#include "morva/morva-moderation/word_filter.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

#include "lib/base/text.h"
#include "morva/morva-moderation/text_chars.h"

namespace morva::moderation {
namespace {

// Invisible characters and combining accents vanish instead of separating, so a word with one in
// the middle stays one word.
bool is_dropped(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF ||
           (c >= 0x0300 && c <= 0x036F);
}

// Accented Latin letters and the base letter each folds to.
struct Fold {
    char base;
    std::u32string_view letters;
};
// Holds lower-case letters only, because folding runs after `append_lower`.
constexpr std::array<Fold, 19> k_folds{{
    {'a', U"àáâãäåāăą"},  {'c', U"çćĉċč"},     {'d', U"ďđ"},  {'e', U"èéêëēĕėęě"}, {'g', U"ĝğġģ"},
    {'h', U"ĥħ"},         {'i', U"ìíîïĩīĭįı"}, {'j', U"ĵ"},   {'k', U"ķ"},         {'l', U"ĺļľŀł"},
    {'n', U"ñńņň"},       {'o', U"òóôõöøōŏő"}, {'r', U"ŕŗř"}, {'s', U"ßśŝşš"},     {'t', U"ţťŧ"},
    {'u', U"ùúûüũūŭůűų"}, {'w', U"ŵ"},         {'y', U"ýÿŷ"}, {'z', U"źżž"},
}};

char32_t fold_letter(char32_t c) {
    // Every letter of the table lies in this range, so other characters skip the search. Letters
    // inside it without an entry, such as æ, come back unchanged.
    if (c < 0xC0 || c > 0x17F) return c;
    for (const Fold& fold : k_folds) {
        if (fold.letters.find(c) != std::u32string_view::npos) return fold.base;
    }
    return c;
}

// With this "h3ll0" reads as "hello"; digits without a case, such as 2 or 9, stay digits.
char32_t fold_digit(char32_t c) {
    switch (c) {
        case '0':
            return 'o';
        case '1':
            return 'i';
        case '3':
            return 'e';
        case '4':
            return 'a';
        case '5':
            return 's';
        case '7':
            return 't';
        default:
            return c;
    }
}

// The full lower case of one character (several characters for a few).
void append_lower(char32_t c, std::u32string& out) {
    if (c < 0x80) {
        out.push_back((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
        return;
    }
    UChar source[2];
    int32_t source_len = 0;
    UBool error = false;
    U16_APPEND(source, source_len, 2, static_cast<UChar32>(c), error);
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = u_strToLower(lowered, 8, source, source_len, "", &status);
    // On failure the character is kept as it was, so it still takes its place in the word.
    if (error || U_FAILURE(status) || len > 8) {
        out.push_back(c);
        return;
    }
    // `U16_NEXT` advances `i` itself, by two units for a surrogate pair.
    for (int32_t i = 0; i < len;) {
        UChar32 lc = 0;
        U16_NEXT(lowered, i, len, lc);
        out.push_back(static_cast<char32_t>(lc));
    }
}

// A word's run with the positions of its first and last character.
struct WordRun {
    char32_t ch = 0;
    std::uint32_t count = 0;
    std::size_t first = 0;
    std::size_t last = 0;
};

// Does what `letter_runs` does but keeps positions: "heeey" becomes h×1, e×3, y×1, with the e run
// spanning positions 1 to 3.
std::vector<WordRun> group_runs(const std::vector<NormalChar>& word) {
    std::vector<WordRun> runs;
    for (const NormalChar& c : word) {
        if (!runs.empty() && runs.back().ch == c.ch) {
            ++runs.back().count;
            runs.back().last = c.pos;
        } else {
            runs.push_back({c.ch, 1, c.pos, c.pos});
        }
    }
    return runs;
}

// True when `entry` laid over `word` from run `start` has, run by run, the same character and a
// count not above the word's.
bool runs_fit(const std::vector<LetterRun>& entry, const std::vector<WordRun>& word,
              std::size_t start) {
    // The caller must make sure that `start` plus the entry's length stays within the word. Counts
    // are minimums: an entry "hello" fits "helllo" but not "helo".
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const WordRun& run = word[start + i];
        if (run.ch != entry[i].ch || entry[i].count > run.count) return false;
    }
    return true;
}

std::string runs_key(const std::vector<LetterRun>& runs) {
    std::string key;
    for (const LetterRun& run : runs) {
        for (std::uint32_t i = 0; i < run.count; ++i) base::append_utf8(key, run.ch);
    }
    return key;
}

// The entry texts of a list: comments cut, trimmed, empty lines skipped.
std::vector<std::string_view> list_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // The views returned point into `text`, which has to outlive them.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A "#" anywhere starts a comment, so no entry can contain one.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        constexpr std::string_view blanks = " \t\r\n\v\f";
        const auto first = line.find_first_not_of(blanks);
        if (first != std::string_view::npos) {
            line = line.substr(first, line.find_last_not_of(blanks) - first + 1);
            lines.push_back(line);
        }
        if (last) break;
        pos = end + 1;
    }
    return lines;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<NormalChar> normalize_chars(std::string_view text) {
    const std::vector<TextChar> chars = split_chars(text);
    std::vector<NormalChar> out;
    out.reserve(chars.size());
    std::u32string lowered;
    // `p` also counts the dropped characters, so positions match a fresh `split_chars` of the same
    // text.
    for (std::size_t p = 0; p < chars.size(); ++p) {
        const char32_t c = chars[p].ch;
        if (is_dropped(c)) continue;
        if (c == '@') {
            out.push_back({U'a', p});
            continue;
        }
        if (c == '$') {
            out.push_back({U's', p});
            continue;
        }
        // Read as a letter only when a letter or digit follows: "sh!p" becomes "ship", while the
        // mark ending "hi!" stays punctuation.
        if (c == '!' && p + 1 < chars.size() && is_alphanumeric(chars[p + 1].ch)) {
            out.push_back({U'i', p});
            continue;
        }
        lowered.clear();
        append_lower(c, lowered);
        for (char32_t lc : lowered) {
            // Lowering can itself produce a combining accent: the full lower case of U+0130 is i
            // followed by U+0307.
            if (lc >= 0x0300 && lc <= 0x036F) continue;
            out.push_back({fold_digit(fold_letter(lc)), p});
        }
    }
    return out;
}

// Runs join across skipped characters, so "a-a" gives one run of two.
std::vector<LetterRun> letter_runs(std::string_view text) {
    std::vector<LetterRun> runs;
    for (const NormalChar& c : normalize_chars(text)) {
        if (!is_alphanumeric(c.ch)) continue;
        if (!runs.empty() && runs.back().ch == c.ch) {
            ++runs.back().count;
        } else {
            runs.push_back({c.ch, 1});
        }
    }
    return runs;
}

WordFilter build_word_filter(const std::vector<std::pair<FilterTier, std::string>>& rows) {
    WordFilter filter;
    for (const auto& [tier, text] : rows) {
        for (std::string_view line : list_lines(text)) {
            bool in_word = false;
            // `front` is valid because `list_lines` yields no empty line.
            if (line.front() == '*') {
                in_word = true;
                line = trim(line.substr(1));
            }
            std::vector<LetterRun> runs = letter_runs(line);
            // A line such as a lone "*" leaves no runs. It must not become an entry: `find_hits`
            // computes `s + n - 1`, which needs at least one run.
            if (runs.empty()) continue;
            // Taken before `runs` is moved into the entry on the next line.
            std::string key = runs_key(runs);
            filter.entries.push_back({std::move(key), std::move(runs), in_word, tier});
        }
    }
    return filter;
}

WordFilter add_allow_list(WordFilter filter, std::string_view text) {
    for (std::string_view line : list_lines(text)) {
        std::vector<LetterRun> runs = letter_runs(line);
        if (!runs.empty()) filter.allow.push_back(std::move(runs));
    }
    return filter;
}

std::vector<FilterHit> find_hits(const WordFilter& filter, bool include_mild,
                                 std::string_view text) {
    const std::vector<NormalChar> normal = normalize_chars(text);
    std::vector<std::vector<NormalChar>> words;
    std::vector<NormalChar> current;
    for (const NormalChar& c : normal) {
        if (is_alphanumeric(c.ch)) {
            current.push_back(c);
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            // Brings the moved-from vector back to a known empty state before reuse.
            current.clear();
        }
    }
    // A word at the very end of the text has no separator to close it.
    if (!current.empty()) words.push_back(std::move(current));

    // Stretches of three or more one-letter words are also read as one word.
    const std::size_t ordinary = words.size();
    // Fixed before joined words are appended, so the loop below reads only the words of the text.
    // Indexing stays valid while `words` grows.
    std::vector<NormalChar> spelt;
    const auto close_stretch = [&] {
        // "s p a m" adds the word "spam", while "a b" adds nothing. The single letters remain as
        // words of their own.
        if (spelt.size() >= 3) words.push_back(spelt);
        spelt.clear();
    };
    for (std::size_t i = 0; i < ordinary; ++i) {
        if (words[i].size() == 1) {
            spelt.push_back(words[i].front());
        } else {
            close_stretch();
        }
    }
    close_stretch();

    std::vector<std::vector<WordRun>> word_runs;
    word_runs.reserve(words.size());
    for (const auto& word : words) {
        std::vector<WordRun> runs = group_runs(word);
        // An allowed word must match over its full length, with the listed counts as minimums. It
        // then leaves the search for every entry and tier.
        const bool allowed = std::any_of(
            filter.allow.begin(), filter.allow.end(), [&](const std::vector<LetterRun>& allow) {
                return allow.size() == runs.size() && runs_fit(allow, runs, 0);
            });
        if (!allowed) word_runs.push_back(std::move(runs));
    }

    std::vector<FilterHit> hits;
    for (const FilterEntry& entry : filter.entries) {
        if (!include_mild && entry.tier == FilterTier::Mild) continue;
        const std::size_t n = entry.runs.size();
        for (const auto& runs : word_runs) {
            if (runs.size() < n) continue;
            if (!entry.in_word && runs.size() != n) continue;
            // The length check above keeps this subtraction from wrapping. An in-word entry of 3
            // runs in a word of 5 is tried at starts 0, 1 and 2.
            const std::size_t last_start = entry.in_word ? runs.size() - n : 0;
            for (std::size_t s = 0; s <= last_start; ++s) {
                if (!runs_fit(entry.runs, runs, s)) continue;
                // The range covers the complete first and last runs, extra repeats included. For
                // "s p a m" it is 0 to 7, so the spaces between are masked as well.
                hits.push_back({entry.key, runs[s].first, runs[s + n - 1].last + 1, entry.tier});
            }
        }
    }
    return hits;
}

std::string mask_hits(const WordFilter& filter, bool include_mild, std::string_view text) {
    const std::vector<FilterHit> hits = find_hits(filter, include_mild, text);
    if (hits.empty()) return std::string(text);
    // The same split as in `normalize_chars`, so hit positions index it directly.
    const std::vector<TextChar> chars = split_chars(text);
    std::vector<bool> masked(chars.size(), false);
    for (const FilterHit& hit : hits) {
        // Flags let overlapping hits merge instead of being replaced twice.
        for (std::size_t i = hit.start; i < std::min(hit.end, chars.size()); ++i) masked[i] = true;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (masked[i]) {
            // One star per character, however many bytes it took.
            out.push_back('*');
        } else {
            out.append(chars[i].bytes);
        }
    }
    return out;
}

}  // namespace morva::moderation
