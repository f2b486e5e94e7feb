#include "dravo/dravo-package/bundle/map_packing.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

namespace dravo::package {
namespace {

std::optional<std::uint64_t> list_index(std::string_view segment) {
    if (!segment.empty() && segment.front() == '+') segment.remove_prefix(1);
    if (segment.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

DataValue* step(DataValue& node, std::string_view segment) {
    if (DataList* list = node.as_list()) {
        const auto index = list_index(segment);
        if (!index || *index >= list->size()) return nullptr;
        return &(*list)[static_cast<std::size_t>(*index)];
    }
    if (DataMap* map = node.as_map()) {
        for (DataEntry& entry : *map) {
            if (entry.key == segment) return &entry.value;
        }
    }
    return nullptr;
}

// The tiles of a qualifying array, or none.
std::optional<std::vector<std::uint32_t>> tile_numbers(const DataValue& value) {
    const DataList* list = value.as_list();
    if (list == nullptr) return std::nullopt;
    std::vector<std::uint32_t> tiles;
    tiles.reserve(list->size());
    for (const DataValue& element : *list) {
        const double* n = element.as_number();
        if (n == nullptr || std::signbit(*n) || !(*n <= 4294967295.0) || std::trunc(*n) != *n) {
            return std::nullopt;
        }
        tiles.push_back(static_cast<std::uint32_t>(*n));
    }
    return tiles;
}

}  // namespace

DataValue* value_at_path(DataValue& root, std::string_view path) {
    DataValue* node = &root;
    while (true) {
        const std::size_t dot = path.find('.');
        node = step(*node, path.substr(0, dot));
        if (node == nullptr || dot == std::string_view::npos) return node;
        path.remove_prefix(dot + 1);
    }
}

const DataValue* value_at_path(const DataValue& root, std::string_view path) {
    return value_at_path(const_cast<DataValue&>(root), path);
}

PackedMap pack_map_layers(const DataValue& document) {
    PackedMap out{document, {}};
    std::vector<std::string> paths = {"collision"};
    if (const DataValue* layers = document.find("layers")) {
        const DataMap* layer_map = layers->as_map();
        if (layer_map != nullptr && !layer_map->empty()) {
            if (const DataValue* decor = layers->find("decor"); decor && decor->as_list()) {
                for (std::size_t i = 0; i < decor->as_list()->size(); ++i) {
                    paths.push_back(fmt::format("layers.decor.{}", i));
                }
            }
        }
    }
    paths.push_back("layers.ground");
    paths.push_back("layers.overhead");
    for (std::string& path : paths) {
        DataValue* slot = value_at_path(out.document, path);
        if (slot == nullptr) continue;
        auto tiles = tile_numbers(*slot);
        if (!tiles) continue;
        out.layers.push_back(PackedLayerDto{std::move(path), std::move(*tiles)});
        *slot = DataValue();
    }
    return out;
}

}  // namespace dravo::package
