#include "dravo/dravo-stock3d/search.h"

#include <algorithm>
#include <map>

#include "dravo/dravo-stock3d/text_words.h"

namespace dravo::stock3d {

namespace {

constexpr std::string_view theme_prefix = "theme:";

bool is_lab(std::string_view id) { return id.starts_with("lab_"); }

// A query made ready once: its lower-cased words, its whole text for exact matches and its
// theme tag.
struct Prepared {
    std::vector<std::string> words;
    std::string exact;
    std::optional<std::string> theme_tag;
};

Prepared prepare(const StockQuery& query) {
    Prepared p;
    TextWords words;
    words.add(query.words);
    for (std::string_view w : words.words()) p.words.emplace_back(w);
    p.exact = lower_text(trim_text(query.words));
    if (query.theme) p.theme_tag = std::string(theme_prefix) + lower_text(trim_text(*query.theme));
    return p;
}

bool theme_matches(const Prepared& p, std::span<const std::string> tags) {
    if (!p.theme_tag) return true;
    return std::find(tags.begin(), tags.end(), *p.theme_tag) != tags.end();
}

bool words_match(const Prepared& p, TextWords& scratch, std::string_view id,
                 std::string_view name, std::span<const std::string> tags) {
    if (p.words.empty()) return true;
    scratch.clear();
    scratch.add(id);
    scratch.add(name);
    for (const std::string& tag : tags) scratch.add(tag);
    return std::all_of(p.words.begin(), p.words.end(),
                       [&](const std::string& w) { return scratch.any_begins_with(w); });
}

template <class Entry>
void exact_first(std::vector<const Entry*>& kept, const Prepared& p) {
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
    return search(library.materials, query, [](const StockMaterial&) { return true; });
}

std::vector<StockThemeCount> stock_theme_counts(const StockLibrary& library) {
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
        for (std::string_view theme : theme_names_of(m.tags)) ++entry(theme).models;
    }
    for (const StockMaterial& m : library.materials) {
        if (is_lab(m.id)) continue;
        for (std::string_view theme : theme_names_of(m.tags)) ++entry(theme).materials;
    }
    std::vector<StockThemeCount> out;
    out.reserve(counts.size());
    for (auto& [theme, count] : counts) out.push_back(std::move(count));
    return out;
}

bool stock_text_matches(std::string_view words, std::string_view id, std::string_view name,
                        std::span<const std::string> tags) {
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
        std::string_view t(tag);
        if (t.size() > theme_prefix.size() && t.starts_with(theme_prefix)) {
            out.push_back(t.substr(theme_prefix.size()));
        }
    }
    return out;
}

}  // namespace dravo::stock3d
