#pragma once
// Value nodes: the flat form of DataValues inside a bundle. Nodes are pushed children first,
// so every child index is below its parent's; each node belongs to exactly one parent or is
// exactly one root; values nest at most 32 levels. Arrays are checked in one forward pass
// before any value is rebuilt from them.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/manifest.h"

namespace dravo::package {

/// The deepest nesting a node array may hold.
inline constexpr std::uint32_t max_value_depth = 32;

/// One map entry of a node: the key and the index of its value's node.
struct NodeEntry {
    std::string key;
    std::uint32_t index = 0;

    bool operator==(const NodeEntry&) const = default;
};

/// One node; the alternatives follow the DataValue kinds (null, bool, number, string, list
/// of child indices, map of keys and child indices).
struct ValueNode {
    using List = std::vector<std::uint32_t>;
    using Map = std::vector<NodeEntry>;

    std::variant<std::monostate, bool, double, std::string, List, Map> value;

    /// The kind, numbered as DataValue kinds (the node's tag).
    DataKind kind() const { return static_cast<DataKind>(value.index()); }

    bool operator==(const ValueNode&) const = default;
};

/// A flat array of nodes, addressed by 32-bit position.
using ValueNodes = std::vector<ValueNode>;

/// Appends `value` (children first, map entries in key byte order) and returns the index of
/// its root, the node pushed last.
std::uint32_t push_value_nodes(ValueNodes& nodes, const DataValue& value);

/// The same as `push_value_nodes`.
inline std::uint32_t encode_value_node(ValueNodes& nodes, const DataValue& value) {
    return push_value_nodes(nodes, value);
}

/// Validates a whole array against its roots; the first problem as a one-line message.
std::optional<std::string> check_value_nodes(const ValueNodes& nodes,
                                             const std::vector<std::uint32_t>& roots);

/// Rebuilds the value rooted at `index`, taking its nodes out of the array (a taken node
/// decodes as null). Only for arrays that passed `check_value_nodes`, once per root.
DataValue take_value_node(ValueNodes& nodes, std::uint32_t index);

/// The same as `take_value_node`.
inline DataValue decode_value_node(ValueNodes& nodes, std::uint32_t index) {
    return take_value_node(nodes, index);
}

/// Each block table's rows from (name, root) pairs and their checked node array; the first
/// root that is not a list gives "table {} is not a list of rows".
std::expected<std::vector<BlockTable>, std::string> tables_from_nodes(
    const std::vector<std::pair<std::string, std::uint32_t>>& tables, ValueNodes& nodes);

/// The same as `tables_from_nodes`.
inline std::expected<std::vector<BlockTable>, std::string> table_rows_from_nodes(
    const std::vector<std::pair<std::string, std::uint32_t>>& tables, ValueNodes& nodes) {
    return tables_from_nodes(tables, nodes);
}

/// Encodes each non-empty table (one per action or item) as a map and gives its (position,
/// root) pair; empty tables count a position but give nothing.
std::vector<std::pair<std::uint32_t, std::uint32_t>> press_nodes(const std::vector<DataMap>& tables,
                                                                 ValueNodes& nodes);

}  // namespace dravo::package
