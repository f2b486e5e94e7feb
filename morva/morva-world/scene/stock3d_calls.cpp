#include "morva/morva-world/scene/stock3d_calls.h"

#include <fmt/format.h>

#include "dravo/dravo-stock3d/load.h"
#include "dravo/dravo-stock3d/search.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

using dravo::stock3d::StockQuery;
using schema::text_at;

constexpr std::size_t result_limit = 50;

std::optional<std::string> theme_at(const ValueList& args, std::size_t i) {
    std::string theme = text_at(args, i);
    if (theme.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return std::nullopt;
    return theme;
}

template <class Entry>
Value id_list(const std::vector<const Entry*>& entries) {
    ValueList out;
    for (std::size_t i = 0; i < entries.size() && i < result_limit; ++i) {
        out.push_back(Value::string(entries[i]->id));
    }
    return Value::list(std::move(out));
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

blocks::BlockCallResult stock3d_models(World& world, ValueList args) {
    StockQuery query{text_at(args, 0), theme_at(args, 2), std::nullopt};
    std::string category = text_at(args, 1);
    if (!category.empty()) {
        query.category = dravo::stock3d::stock_category_from_name(category);
        if (!query.category) {
            return std::unexpected(fmt::format(
                "stock3d.models: category {} is not furniture, vehicles, buildings, nature or "
                "props",
                quoted(category)));
        }
    }
    return id_list(dravo::stock3d::search_stock_models(stock_library(world), query));
}

blocks::BlockCallResult stock3d_materials(World& world, ValueList args) {
    StockQuery query{text_at(args, 0), theme_at(args, 1), std::nullopt};
    return id_list(dravo::stock3d::search_stock_materials(stock_library(world), query));
}

blocks::BlockCallResult stock3d_themes(World& world, ValueList) {
    ValueList out;
    for (const auto& count : dravo::stock3d::stock_theme_counts(stock_library(world))) {
        if (out.size() == result_limit) break;
        out.push_back(Value::string(count.theme));
    }
    return Value::list(std::move(out));
}

blocks::BlockCallResult stock3d_size(World& world, ValueList args) {
    const StockModel* model = stock_model_by_id(stock_library(world), text_at(args, 0));
    return Value::vec3(model ? model->size : Vec3{});
}

}  // namespace morva::world::scene
