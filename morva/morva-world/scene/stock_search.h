#pragma once
// Searching the stock 3D library: models and materials by words, category and theme, the
// themes with their counts, and category names. Entries whose id begins with "lab_" are
// experiments: left out unless asked for, never counted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-world/scene/stock_library.h"

namespace morva::world::scene {

/// What a search asks for.
struct StockQuery {
    /// Words that must each begin a word of the id, name or tags; empty matches everything.
    std::string word;
    /// A category index (models only).
    std::optional<std::uint8_t> category;
    /// A theme the entry must carry as a "theme:<name>" tag.
    std::optional<std::string> theme;
    bool include_lab = false;
};

/// The category index of exactly furniture, vehicles, buildings, nature or props.
std::optional<std::uint8_t> stock_category_from_name(std::string_view name);

/// The matching models in library order.
std::vector<const StockModel*> search_stock_models(const StockLibrary& library,
                                                   const StockQuery& query);

/// The matching materials in library order (the category is not asked).
std::vector<const StockMaterial*> search_stock_materials(const StockLibrary& library,
                                                         const StockQuery& query);

/// Each theme that models and materials carry, ascending by name, with its count.
std::vector<std::pair<std::string, std::uint32_t>> stock_theme_counts(const StockLibrary& library);

}  // namespace morva::world::scene
