#pragma once
// Searching the stock library: models and materials by words, theme and (models) category,
// and the themes with their counts. Entries whose id begins with "lab_" are experiments:
// searches and counts never include them (the lookups by id do). Words are cut at every
// character that is no Unicode letter or digit and compared lower-cased; every query word must
// begin some word of the entry's id, name or tags.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-stock3d/stock_library.h"

namespace dravo::stock3d {

/// What a search asks for.
struct StockQuery {
    /// The words to look for; empty matches every entry.
    std::string words;
    /// Only entries tagged "theme:<theme>" (trimmed, lower-cased) when present.
    std::optional<std::string> theme;
    /// Models only: only models of this category when present.
    std::optional<StockCategory> category;
};

/// One theme and how many non-lab models and materials name it.
struct StockThemeCount {
    std::string theme;
    std::uint64_t models = 0;
    std::uint64_t materials = 0;
    bool operator==(const StockThemeCount&) const = default;
};

/// The matching models in library order, exact matches (id or name equal to the words,
/// trimmed and lower-cased) first.
std::vector<const StockModel*> search_stock_models(const StockLibrary& library,
                                                   const StockQuery& query);

/// The matching materials, ordered the same way.
std::vector<const StockMaterial*> search_stock_materials(const StockLibrary& library,
                                                         const StockQuery& query);

/// Every theme met, sorted by theme text in byte order.
std::vector<StockThemeCount> stock_theme_counts(const StockLibrary& library);

/// Whether every word of `words` begins a word of the id, the name or one of the tags.
bool stock_text_matches(std::string_view words, std::string_view id, std::string_view name,
                        std::span<const std::string> tags);

/// Whether the query has no theme, or one of the tags is "theme:" and its theme.
bool query_theme_matches(const StockQuery& query, std::span<const std::string> tags);

/// The themes the tags name ("theme:" and at least one more byte), in tag order.
std::vector<std::string_view> theme_names_of(std::span<const std::string> tags);

}  // namespace dravo::stock3d
