/*
 * Small lookups over resolved block entries, held component values and raw manifest data. Entries
 * and tables are found by name with a linear scan in which the first match wins, and settings and
 * rows by position. Results are mostly pointers or spans into the caller's data, so they last no
 * longer than that data stays in place.
 */
#include "morva/morva-blocks/settings/config_reads.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::blocks {

const BlockConfig* find_config(std::span<const BlockConfig> configs, std::string_view name) {
    for (const BlockConfig& config : configs) {
        if (config.descriptor.name == name) return &config;
    }
    return nullptr;
}

BlockConfig* config_to_change(std::span<BlockConfig> configs, std::string_view name) {
    for (BlockConfig& config : configs) {
        if (config.descriptor.name == name) return &config;
    }
    return nullptr;
}

// The pointer leads into `config.settings` and goes stale when that list is replaced or resized.
const Value* setting_at(const BlockConfig& config, std::size_t at) {
    return at < config.settings.size() ? &config.settings[at] : nullptr;
}

std::span<const ValueList> rows_at(const BlockConfig& config, std::size_t at) {
    if (at >= config.table_rows.size()) return {};
    return config.table_rows[at];
}

// Finds the index in the declaration and uses it on `table_rows`, which works because the two
// lists are parallel. A declared table without a row list yet reads as no rows through the bound
// in `rows_at`.
std::span<const ValueList> rows_named(const BlockConfig& config, std::string_view table) {
    const auto& tables = config.descriptor.tables;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].name == table) return rows_at(config, i);
    }
    return {};
}

std::vector<HeldView> views_of(std::span<const HeldComponent> held) {
    std::vector<HeldView> views;
    views.reserve(held.size());
    // Stores the address of the held values, so the container behind `held` must not grow or go
    // away while the views are used.
    for (const HeldComponent& h : held) views.push_back({h.id, &h.values});
    return views;
}

std::vector<std::string> list_texts(const Value* value) {
    std::vector<std::string> texts;
    const ValueList* list = value ? value->as_list() : nullptr;
    if (!list) return texts;
    texts.reserve(list->size());
    // Items of another kind keep their place, so indices match the list: "a", 3, "b" gives "a",
    // "", "b", where `list_text_items` gives "a", "b".
    for (const Value& item : *list) texts.emplace_back(text_of(&item));
    return texts;
}

std::vector<std::string> list_text_items(const Value* value) {
    std::vector<std::string> texts;
    const ValueList* list = value ? value->as_list() : nullptr;
    if (!list) return texts;
    for (const Value& item : *list) {
        if (const std::string* text = item.as_str()) texts.push_back(*text);
    }
    return texts;
}

bool holds_text(std::span<const std::string> texts, std::string_view text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const dravo::package::DataValue* data_entry(const dravo::package::DataMap& map,
                                            std::string_view key) {
    for (const dravo::package::DataEntry& entry : map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

schema::Quat transform_rotation(std::span<const Value> transform) {
    using R = TransformRecord;
    if (const Value* r = held_field(transform, &R::rotation); r && r->as_rotation()) {
        const schema::Quat& q = *r->as_rotation();
        // A quaternion that `rotation_from_quaternion` turns down falls through to the yaw, just
        // like a missing rotation field.
        if (auto made = rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w)) return *made;
    }
    const Value* yaw = held_field(transform, &R::yaw);
    const double turn = yaw && yaw->as_float() ? *yaw->as_float() : 0.0;
    return rotation::heading_rotation(static_cast<float>(turn));
}

// An empty list gives null, a list holding 5 gives that 5, and a bare 5 gives itself. Items after
// the first are ignored.
const Value* optional_item(const Value& value) {
    const ValueList* items = value.as_list();
    if (!items) return &value;
    return items->empty() ? nullptr : &items->front();
}

}  // namespace morva::blocks
