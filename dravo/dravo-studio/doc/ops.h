#pragma once
// StudioOp: one edit of a studio document, fourteen kinds in a fixed order, each with its tag
// (the JSON `op` text). Entities and pins are the package's own records; values are the
// package's untyped `DataValue`. What an edit may do is the studio world operations' business.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/package.h"

namespace dravo::studio {

using package::DataList;
using package::DataMap;
using package::DataValue;
/// One entity of the document: id, optional folder, components in the order given.
using StudioEntity = package::SceneEntity;
/// One pinned block: name, major version and settings.
using BlockPin = package::BlockPin;

/// A position in a list; none or past the end appends.
using Index = std::uint64_t;

namespace op {
struct AddEntity {
    StudioEntity entity;
    std::optional<Index> at;
    bool operator==(const AddEntity&) const = default;
};
struct RemoveEntity {
    std::string id;
    bool operator==(const RemoveEntity&) const = default;
};
/// None removes the field so that its default applies.
struct SetField {
    std::string id;
    std::string component;
    std::string field;
    std::optional<DataValue> value;
    bool operator==(const SetField&) const = default;
};
struct AddComponent {
    std::string id;
    std::string component;
    DataValue values;
    std::optional<Index> at;
    bool operator==(const AddComponent&) const = default;
};
struct RemoveComponent {
    std::string id;
    std::string component;
    bool operator==(const RemoveComponent&) const = default;
};
struct Rename {
    std::string id;
    std::string new_id;
    bool operator==(const Rename&) const = default;
};
/// None takes the entity out of any folder.
struct SetFolder {
    std::string id;
    std::optional<std::string> folder;
    bool operator==(const SetFolder&) const = default;
};
/// None removes the setting so that its default applies.
struct SetBlockSetting {
    std::string block;
    std::string setting;
    std::optional<DataValue> value;
    bool operator==(const SetBlockSetting&) const = default;
};
struct PinBlock {
    BlockPin pin;
    std::optional<Index> at;
    bool operator==(const PinBlock&) const = default;
};
struct UnpinBlock {
    std::string block;
    bool operator==(const UnpinBlock&) const = default;
};
/// None deletes the script.
struct SetScript {
    std::string path;
    std::optional<std::string> source;
    bool operator==(const SetScript&) const = default;
};
struct SetManifest {
    std::string field;
    DataValue value;
    bool operator==(const SetManifest&) const = default;
};
/// Each named table replaced whole; none removes it.
struct SetTables {
    std::map<std::string, std::optional<DataList>> tables;
    bool operator==(const SetTables&) const = default;
};
/// None deletes the map.
struct SetMap {
    std::string id;
    std::optional<DataValue> map;
    bool operator==(const SetMap&) const = default;
};
}  // namespace op

/// One edit, its alternatives in kind order.
using StudioOp =
    std::variant<op::AddEntity, op::RemoveEntity, op::SetField, op::AddComponent,
                 op::RemoveComponent, op::Rename, op::SetFolder, op::SetBlockSetting, op::PinBlock,
                 op::UnpinBlock, op::SetScript, op::SetManifest, op::SetTables, op::SetMap>;

/// The kinds, in the variant's order.
enum class OpKind : std::uint8_t {
    AddEntity,
    RemoveEntity,
    SetField,
    AddComponent,
    RemoveComponent,
    Rename,
    SetFolder,
    SetBlockSetting,
    PinBlock,
    UnpinBlock,
    SetScript,
    SetManifest,
    SetTables,
    SetMap,
};
inline constexpr std::size_t op_kind_count = 14;
static_assert(std::variant_size_v<StudioOp> == op_kind_count);

/// The JSON tags of the kinds, in kind order.
inline constexpr std::array<std::string_view, op_kind_count> op_tags = {
    "add_entity", "remove_entity", "set_field",         "add_component", "remove_component",
    "rename",     "set_folder",    "set_block_setting", "pin_block",     "unpin_block",
    "set_script", "set_manifest",  "set_tables",        "set_map",
};
/// The kinds' names in memory, in kind order.
inline constexpr std::array<std::string_view, op_kind_count> op_kind_names = {
    "AddEntity", "RemoveEntity", "SetField",        "AddComponent", "RemoveComponent",
    "Rename",    "SetFolder",    "SetBlockSetting", "PinBlock",     "UnpinBlock",
    "SetScript", "SetManifest",  "SetTables",       "SetMap",
};

inline OpKind op_kind(const StudioOp& op) { return static_cast<OpKind>(op.index()); }
inline std::string_view op_tag(OpKind kind) { return op_tags[static_cast<std::size_t>(kind)]; }

/// Kinds that reach the running world only through a restart (or a live map patch): block
/// settings, pins, tables and maps.
bool is_restart_kind(OpKind kind);

}  // namespace dravo::studio
