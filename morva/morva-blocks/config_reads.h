#pragma once
// Reads of a game's resolved block entries by position: which block is on, a setting, a table's
// rows and a row's fields. A missing position or one of another kind reads as its fallback (0,
// the empty text, false, no list), so a read never fails.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/data_value.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One entity's values of one component, as a read takes them from the world.
struct HeldComponent {
    ScriptId id = 0;
    ValueList values;
};

/// One entity's values of one component, read where they are held; valid while they are.
struct HeldView {
    ScriptId id = 0;
    const ValueList* values = nullptr;
};

/// Views of held copies, in their order.
std::vector<HeldView> views_of(std::span<const HeldComponent> held);

/// The first entry of that exact name, or null when the game does not use the block.
const BlockConfig* find_config(std::span<const BlockConfig> configs, std::string_view name);
/// The same, for changing the entry.
BlockConfig* config_to_change(std::span<BlockConfig> configs, std::string_view name);

/// The setting at a position, or null past the end.
const Value* setting_at(const BlockConfig& config, std::size_t at);

/// The rows of the block's table at a position; none past the end.
std::span<const ValueList> rows_at(const BlockConfig& config, std::size_t at);

/// The value at a position of a row (or any value list), or null past the end.
const Value* item_at(std::span<const Value> row, std::size_t at);

/// A text value's text; the empty text for a missing value or one of another kind.
std::string_view text_of(const Value* value);
/// A bool value's truth; `fallback` for a missing value or one of another kind.
bool bool_of(const Value* value, bool fallback = false);
/// An integer value; `fallback` for a missing value or one of another kind.
std::int64_t int_of(const Value* value, std::int64_t fallback = 0);

/// The script id of an entity value that names an entity; none for a missing value, an empty
/// entity value or one of another kind.
std::optional<ScriptId> entity_of(const Value* value);
/// The variant index of an enum value; none for a missing value or one of another kind.
std::optional<std::uint16_t> enum_of(const Value* value);
/// A number value; `fallback` for a missing value or one of another kind.
double float_of(const Value* value, double fallback = 0);
/// A number value, or an integer value as a number; none for a missing value or one of another
/// kind.
std::optional<double> number_of(const Value* value);
/// A vector value; `fallback` for a missing value or one of another kind.
schema::Vec3 vec3_of(const Value* value, schema::Vec3 fallback = {0, 0, 0});

/// A `Transform`'s rotation (position, yaw, rotation): its third value when that is a valid
/// rotation, else the turn about the vertical axis by the yaw (a yaw that is no number: 0).
schema::Quat transform_rotation(std::span<const Value> transform);

/// The texts of a list value in order, an item of another kind read as the empty text; none for
/// a value that is not a list.
std::vector<std::string> list_texts(const Value* value);
/// The text items of a list value in order, items of other kinds left out.
std::vector<std::string> list_text_items(const Value* value);

/// The value of the first entry of that key in raw manifest data; null when there is none.
const dravo::package::DataValue* data_entry(const dravo::package::DataMap& map,
                                            std::string_view key);

/// Whether a list of texts holds that exact text.
bool holds_text(std::span<const std::string> texts, std::string_view text);

}  // namespace morva::blocks
