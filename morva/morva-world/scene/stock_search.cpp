/*
 * Finds models and materials in a stock library by a linear pass, and counts the themes in their
 * tags. A query is normalised once, in search, and then tried on one entry after another by
 * matches, so both public searches share the same rules and differ only in the category test they
 * pass in. Results are pointers into the library's own vectors, so they hold only while those
 * vectors stay unchanged.
 */
#include "morva/morva-world/scene/stock_search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace morva::world::scene {

namespace {

// A name's place here is its category index: "nature" gives 3. Models are filtered by that number,
// so reordering the list changes what a name finds.
constexpr std::array<std::string_view, 5> category_names = {"furniture", "vehicles", "buildings",
                                                            "nature", "props"};
constexpr std::string_view theme_prefix = "theme:";

std::string lower_trimmed(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words of a text: runs of letters and digits, lower-cased.
std::vector<std::string> words_of(std::string_view text) {
    // Anything that is not a letter or digit ends a word, so "theme:sci-fi" gives theme, sci and
    // fi. A run of separators yields no empty words.
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            current.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // word starts.
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

template <class Entry>
bool matches(const Entry& e, const std::vector<std::string>& wanted,
             const std::optional<std::string>& theme, bool include_lab) {
    if (!include_lab && std::string_view(e.id).starts_with("lab_")) return false;
    if (theme) {
        // The tag is compared whole, so the theme "win" does not find "theme:winter".
        std::string tag = std::string(theme_prefix) + *theme;
        if (std::find(e.tags.begin(), e.tags.end(), tag) == e.tags.end()) return false;
    }
    if (wanted.empty()) return true;
    std::vector<std::string> have = words_of(e.id);
    auto named = words_of(e.name);
    have.insert(have.end(), named.begin(), named.end());
    for (const std::string& tag : e.tags) {
        auto more = words_of(tag);
        have.insert(have.end(), more.begin(), more.end());
    }
    // Word order does not matter: "ca red" finds an entry named "Red Castle", since ca begins
    // castle. Two wanted words may also match the same word.
    return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
        return std::any_of(have.begin(), have.end(), [&](const std::string& h) {
            return std::string_view(h).starts_with(w);
        });
    });
}

template <class Entry>
std::vector<const Entry*> search(const std::vector<Entry>& entries, const StockQuery& query,
                                 auto in_category) {
    std::vector<std::string> wanted = words_of(lower_trimmed(query.word));
    std::optional<std::string> theme;
    if (query.theme) theme = lower_trimmed(*query.theme);
    // A theme of blanks only means no theme filter. If it were kept, entries would need the bare
    // tag "theme:".
    if (theme && theme->empty()) theme.reset();
    std::vector<const Entry*> out;
    for (const Entry& e : entries) {
        if (in_category(e) && matches(e, wanted, theme, query.include_lab)) out.push_back(&e);
    }
    return out;
}

}  // namespace

std::optional<std::uint8_t> stock_category_from_name(std::string_view name) {
    for (std::size_t i = 0; i < category_names.size(); ++i) {
        if (category_names[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::vector<const StockModel*> search_stock_models(const StockLibrary& library,
                                                   const StockQuery& query) {
    return search(library.models, query, [&](const StockModel& m) {
        return !query.category || m.category == *query.category;
    });
}

std::vector<const StockMaterial*> search_stock_materials(const StockLibrary& library,
                                                         const StockQuery& query) {
    return search(library.materials, query, [](const StockMaterial&) { return true; });
}

std::vector<std::pair<std::string, std::uint32_t>> stock_theme_counts(const StockLibrary& library) {
    // The map sorts by name, which gives the result its ascending order. Models and materials add
    // to the same entry: two models and one material with one theme count 3.
    std::map<std::string, std::uint32_t> counts;
    auto count = [&](const std::string& id, const std::vector<std::string>& tags) {
        if (std::string_view(id).starts_with("lab_")) return;
        for (const std::string& tag : tags) {
            std::string_view t(tag);
            // A bare "theme:" tag names no theme and is passed over.
            if (t.starts_with(theme_prefix) && t.size() > theme_prefix.size()) {
                ++counts[std::string(t.substr(theme_prefix.size()))];
            }
        }
    };
    for (const StockModel& m : library.models) count(m.id, m.tags);
    for (const StockMaterial& m : library.materials) count(m.id, m.tags);
    return {counts.begin(), counts.end()};
}

}  // namespace morva::world::scene
