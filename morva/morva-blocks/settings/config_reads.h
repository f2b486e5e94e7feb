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

#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/value_reads.h"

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

/// The rows of the block's table of that name; none when it declares no such table.
std::span<const ValueList> rows_named(const BlockConfig& config, std::string_view table);

/// The rows of the block's table of that name read as records, in row order.
template <typename R>
std::vector<R> records_named(const BlockConfig& config, std::string_view table) {
    return table_of<R>().read_rows(rows_named(config, table));
}

// The value readers of `value_reads.h`, where the rest of the engine finds them too.
using schema::bool_at;
using schema::bool_of;
using schema::entity_at;
using schema::entity_of;
using schema::enum_of;
using schema::f32_at;
using schema::f32_of;
using schema::float_of;
using schema::int_at;
using schema::int_of;
using schema::item_at;
using schema::items_of;
using schema::list_at;
using schema::number_at;
using schema::number_f32_at;
using schema::number_of;
using schema::text_at;
using schema::text_of;
using schema::vec3_of;

/// A `Transform`'s rotation: its rotation field when that holds a valid rotation, else the turn
/// about the vertical axis by its yaw (a yaw that is no number: 0).
schema::Quat transform_rotation(std::span<const Value> transform);

/// What an optional value holds (a list of none or one item): its item, null for none; a value
/// that is no list is itself what it holds.
const Value* optional_item(const Value& value);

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
