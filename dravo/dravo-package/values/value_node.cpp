#include "dravo/dravo-package/values/value_node.h"

#include <fmt/format.h>

#include <algorithm>

namespace dravo::package {

namespace {

std::uint32_t last_index(const ValueNodes& nodes) {
    return static_cast<std::uint32_t>(nodes.size() - 1);
}

}  // namespace

std::uint32_t push_value_nodes(ValueNodes& nodes, const DataValue& value) {
    switch (value.kind()) {
        case DataKind::Null:
            nodes.push_back(ValueNode{std::monostate{}});
            break;
        case DataKind::Bool:
            nodes.push_back(ValueNode{*value.as_bool()});
            break;
        case DataKind::Number:
            nodes.push_back(ValueNode{*value.as_number()});
            break;
        case DataKind::String:
            nodes.push_back(ValueNode{*value.as_string()});
            break;
        case DataKind::List: {
            ValueNode::List children;
            children.reserve(value.as_list()->size());
            for (const DataValue& element : *value.as_list()) {
                children.push_back(push_value_nodes(nodes, element));
            }
            nodes.push_back(ValueNode{std::move(children)});
            break;
        }
        case DataKind::Map: {
            // Sort pointers, not entries, so the value itself stays untouched; a stable sort
            // keeps equal keys in their order so equal values give equal arrays.
            std::vector<const DataEntry*> order;
            for (const DataEntry& entry : *value.as_map()) order.push_back(&entry);
            std::stable_sort(
                order.begin(), order.end(),
                [](const DataEntry* a, const DataEntry* b) { return a->key < b->key; });
            ValueNode::Map entries;
            entries.reserve(order.size());
            for (const DataEntry* entry : order) {
                std::uint32_t child = push_value_nodes(nodes, entry->value);
                entries.push_back(NodeEntry{entry->key, child});
            }
            nodes.push_back(ValueNode{std::move(entries)});
            break;
        }
    }
    return last_index(nodes);
}

std::optional<std::string> check_value_nodes(const ValueNodes& nodes,
                                             const std::vector<std::uint32_t>& roots) {
    const std::size_t count = nodes.size();
    std::vector<bool> used(count, false);
    std::vector<std::uint32_t> depth(count, 0);
    auto use = [&](std::uint32_t child, std::size_t below) -> std::optional<std::string> {
        if (child >= below) return fmt::format("node reference {} is not below its parent", child);
        if (used[child]) return fmt::format("node {} is used more than once", child);
        used[child] = true;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::uint32_t> children;
        if (const auto* list = std::get_if<ValueNode::List>(&nodes[i].value)) {
            children = *list;
        } else if (const auto* map = std::get_if<ValueNode::Map>(&nodes[i].value)) {
            // Writers sort map entries by key and a map holds each key once; a bundle whose map
            // repeats or reorders keys was not written by this format and would read as a map
            // that no game folder can hold.
            for (std::size_t e = 1; e < map->size(); ++e) {
                if (!((*map)[e - 1].key < (*map)[e].key))
                    return fmt::format("map node {} has keys out of order or repeated", i);
            }
            for (const NodeEntry& entry : *map) children.push_back(entry.index);
        } else {
            continue;
        }
        std::uint32_t deepest = 0;
        for (std::uint32_t child : children) {
            if (auto problem = use(child, i)) return problem;
            deepest = std::max(deepest, depth[child]);
        }
        depth[i] = deepest + 1;
        if (depth[i] > max_value_depth) {
            return fmt::format("values nest more than {} levels deep (node {})", max_value_depth,
                               i);
        }
    }
    for (std::uint32_t root : roots) {
        if (auto problem = use(root, count)) return problem;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!used[i]) return fmt::format("node {} is not used by any value", i);
    }
    return std::nullopt;
}

DataValue take_value_node(ValueNodes& nodes, std::uint32_t index) {
    if (index >= nodes.size()) return DataValue();
    // Taking leaves null behind, so a node reached twice (impossible after the check) reads
    // as null instead of being copied.
    ValueNode node = std::exchange(nodes[index], ValueNode{std::monostate{}});
    switch (node.kind()) {
        case DataKind::Null:
            return DataValue();
        case DataKind::Bool:
            return DataValue(std::get<bool>(node.value));
        case DataKind::Number:
            return DataValue(std::get<double>(node.value));
        case DataKind::String:
            return DataValue(std::move(std::get<std::string>(node.value)));
        case DataKind::List: {
            DataList list;
            for (std::uint32_t child : std::get<ValueNode::List>(node.value)) {
                list.push_back(take_value_node(nodes, child));
            }
            return DataValue(std::move(list));
        }
        case DataKind::Map: {
            DataMap map;
            for (NodeEntry& entry : std::get<ValueNode::Map>(node.value)) {
                DataValue child = take_value_node(nodes, entry.index);
                map.push_back(DataEntry{std::move(entry.key), std::move(child)});
            }
            return DataValue(std::move(map));
        }
    }
    return DataValue();
}

std::expected<std::vector<BlockTable>, std::string> tables_from_nodes(
    const std::vector<std::pair<std::string, std::uint32_t>>& tables, ValueNodes& nodes) {
    std::vector<BlockTable> out;
    for (const auto& [name, root] : tables) {
        DataValue value = take_value_node(nodes, root);
        DataList* rows = value.as_list();
        if (rows == nullptr) {
            return std::unexpected(fmt::format("table {} is not a list of rows", name));
        }
        out.push_back(BlockTable{name, std::move(*rows)});
    }
    return out;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> press_nodes(const std::vector<DataMap>& tables,
                                                                 ValueNodes& nodes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::size_t position = 0; position < tables.size(); ++position) {
        if (tables[position].empty()) continue;
        std::uint32_t root = push_value_nodes(nodes, DataValue(tables[position]));
        out.emplace_back(static_cast<std::uint32_t>(position), root);
    }
    return out;
}

}  // namespace dravo::package
