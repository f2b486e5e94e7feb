/*
 * Turns a query into lower-cased words, an exact text and a theme tag once, then scans a library
 * list in order and keeps the entries that pass the filters and have a word beginning for each
 * query word. Exact matches are then moved to the front. Both public searches run through the same
 * template and return pointers into the library's vectors, so the library has to outlive the
 * results unchanged. The theme counts and theme filters rest on the same tag prefix.
 */
#include "dravo/dravo-stock3d/search.h"

#include <algorithm>
#include <array>
#include <map>

#include "dravo/dravo-stock3d/text_words.h"

namespace dravo::stock3d {

namespace {

constexpr std::string_view theme_prefix = "theme:";

// The underscore belongs to the test and case counts: `lab_checker` is a lab entry, `label_maker`
// is not.
bool is_lab(std::string_view id) { return id.starts_with("lab_"); }

// A query made ready once: its lower-cased words, its whole text for exact matches and its
// theme tag.
struct Prepared {
    std::vector<std::string> words;
    // Trimmed and lower-cased but not cut into words: `Park Bench ` gives `park bench`, which
    // equals a name `Park bench` but not an id `park_bench`.
    std::string exact;
    // The complete tag to look for, such as `theme:fantasy`; when absent, every entry passes the
    // theme filter.
    std::optional<std::string> theme_tag;
};

Prepared prepare(const StockQuery& query) {
    Prepared p;
    TextWords words;
    words.add(query.words);
    // Copied into strings, so the result doesn't depend on the local TextWords after the return.
    for (std::string_view w : words.words()) p.words.emplace_back(w);
    p.exact = lower_text(trim_text(query.words));
    if (query.theme) p.theme_tag = std::string(theme_prefix) + lower_text(trim_text(*query.theme));
    return p;
}

bool theme_matches(const Prepared& p, std::span<const std::string> tags) {
    if (!p.theme_tag) return true;
    // Tags are compared as stored, byte for byte; lower-casing was applied to the query's side
    // alone.
    return std::find(tags.begin(), tags.end(), *p.theme_tag) != tags.end();
}

constexpr bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What a byte is to the word cutting: a cut, a letter or digit of ASCII, or part of a non-ASCII
// character; and its ASCII lower case.
enum ByteKind : std::uint8_t { cut = 0, word = 1, wide = 2 };
// Filled at compile time, so classing or lower-casing a byte during a scan is one array read.
struct ByteTable {
    std::array<std::uint8_t, 256> kind{};
    std::array<char, 256> lower{};
    constexpr ByteTable() {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            kind[b] = b >= 0x80 ? wide : ascii_alnum(c) ? word : cut;
            lower[b] = ascii_lower(c);
        }
    }
};
constexpr ByteTable bytes;

// Where char is signed, a byte such as 0xC3 is negative, so it is made unsigned before it serves
// as an index.
std::uint8_t kind_of(char c) { return bytes.kind[static_cast<unsigned char>(c)]; }

// Whether a word of `text` begins with the lower-case `prefix`. An ASCII text is walked word by
// word in place; a text with other characters goes through the full word cutting.
bool has_word_beginning(std::string_view text, std::string_view prefix, TextWords& scratch) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && kind_of(text[i]) == cut) ++i;
        if (i == n) return false;
        // From a wide byte on, the ASCII rules can't tell where words start: in `éclair` the `c`
        // is inside a word. The break leaves i below n, which sends the whole text to the full
        // cutting.
        if (kind_of(text[i]) == wide) break;
        // At the start of a word.
        if (n - i >= prefix.size()) {
            // With prefix `ben` and text `Oak bench`, `O` fails at k = 0, the scan skips to the
            // blank, and from `b` on k reaches 3. The size test above keeps i + k inside the text.
            std::size_t k = 0;
            while (k < prefix.size() && kind_of(text[i + k]) == word &&
                   bytes.lower[static_cast<unsigned char>(text[i + k])] == prefix[k]) {
                ++k;
            }
            if (k == prefix.size()) return true;
        }
        while (i < n && kind_of(text[i]) == word) ++i;
        // In `café` the prefix `caf` has already matched above; for any other prefix the word goes
        // on past its ASCII part, so this text needs the full cutting too.
        if (i < n && kind_of(text[i]) == wide) break;
    }
    // Reaching the end means the text was all ASCII and no word matched.
    if (i >= n) return false;
    scratch.clear();
    scratch.add(text);
    return scratch.any_begins_with(prefix);
}

bool words_match(const Prepared& p, TextWords& scratch, std::string_view id, std::string_view name,
                 std::span<const std::string> tags) {
    // Id, name and tags are alternatives for one query word, and different words may be met by
    // different fields: `oak bench` passes with `oak` in a tag and `bench` in the name. No words
    // at all is a match.
    for (const std::string& w : p.words) {
        bool found = has_word_beginning(id, w, scratch) || has_word_beginning(name, w, scratch);
        for (std::size_t t = 0; !found && t < tags.size(); ++t) {
            found = has_word_beginning(tags[t], w, scratch);
        }
        if (!found) return false;
    }
    return true;
}

template <class Entry>
void exact_first(std::vector<const Entry*>& kept, const Prepared& p) {
    // No id or name is empty, so words of only white space match none exactly.
    if (p.exact.empty()) return;
    // Stable, so the exact matches and the rest both keep library order among themselves.
    std::stable_partition(kept.begin(), kept.end(), [&](const Entry* e) {
        return lower_text(e->id) == p.exact || lower_text(e->name) == p.exact;
    });
}

template <class Entry, class Extra>
std::vector<const Entry*> search(const std::vector<Entry>& entries, const StockQuery& query,
                                 Extra passes) {
    const Prepared p = prepare(query);
    TextWords scratch;
    std::vector<const Entry*> kept;
    for (const Entry& e : entries) {
        if (is_lab(e.id) || !passes(e) || !theme_matches(p, e.tags)) continue;
        // This is the address of the library's own element, so the loop variable has to stay a
        // reference.
        if (words_match(p, scratch, e.id, e.name, e.tags)) kept.push_back(&e);
    }
    exact_first(kept, p);
    return kept;
}

}  // namespace

std::vector<const StockModel*> search_stock_models(const StockLibrary& library,
                                                   const StockQuery& query) {
    return search(library.models, query, [&](const StockModel& m) {
        return !query.category || m.category == *query.category;
    });
}

std::vector<const StockMaterial*> search_stock_materials(const StockLibrary& library,
                                                         const StockQuery& query) {
    // A category in the query has no effect on materials.
    return search(library.materials, query, [](const StockMaterial&) { return true; });
}

std::vector<StockThemeCount> stock_theme_counts(const StockLibrary& library) {
    // std::less<> lets find take a string_view without building a string, and the map's order
    // gives the result its sorting.
    std::map<std::string, StockThemeCount, std::less<>> counts;
    auto entry = [&](std::string_view theme) -> StockThemeCount& {
        auto found = counts.find(theme);
        if (found == counts.end()) {
            found = counts.emplace(std::string(theme), StockThemeCount{std::string(theme)}).first;
        }
        return found->second;
    };
    for (const StockModel& m : library.models) {
        if (is_lab(m.id)) continue;
        // An entry with two themes counts under both; one without a theme tag counts nowhere.
        for (std::string_view theme : theme_names_of(m.tags)) ++entry(theme).models;
    }
    for (const StockMaterial& m : library.materials) {
        if (is_lab(m.id)) continue;
        // A theme that only materials name is still listed, with models at 0.
        for (std::string_view theme : theme_names_of(m.tags)) ++entry(theme).materials;
    }
    std::vector<StockThemeCount> out;
    out.reserve(counts.size());
    for (auto& [theme, count] : counts) out.push_back(std::move(count));
    return out;
}

bool stock_text_matches(std::string_view words, std::string_view id, std::string_view name,
                        std::span<const std::string> tags) {
    // Neither theme nor category is set, and lab ids are not held back here.
    StockQuery query;
    query.words = std::string(words);
    TextWords scratch;
    return words_match(prepare(query), scratch, id, name, tags);
}

bool query_theme_matches(const StockQuery& query, std::span<const std::string> tags) {
    return theme_matches(prepare(query), tags);
}

std::vector<std::string_view> theme_names_of(std::span<const std::string> tags) {
    std::vector<std::string_view> out;
    for (const std::string& tag : tags) {
        // Taken as a view first: substr on the std::string would make a temporary and leave a
        // dangling view in `out`. The results point into the tags, which must outlive them.
        std::string_view t(tag);
        // `theme:fantasy` gives `fantasy`; a bare `theme:` is no longer than the prefix and gives
        // nothing.
        if (t.size() > theme_prefix.size() && t.starts_with(theme_prefix)) {
            out.push_back(t.substr(theme_prefix.size()));
        }
    }
    return out;
}

}  // namespace dravo::stock3d
