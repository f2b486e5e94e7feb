#include "morva/morva-blocks/blocks/build/live/placeables.h"

#include "morva/morva-blocks/runtime/build_context.h"
#include "morva/morva-blocks/runtime/build_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// The shape names of the `shape` column, in its index order.
constexpr std::string_view shape_names[] = {"box",  "sphere",        "cylinder",
                                             "wedge", "cone",         "torus",
                                             "builtin:crate", "builtin:barrel", "builtin:chair"};

const Value* cell(const world::World& world, const ValueList& row, std::string_view name) {
    auto at = placeables_column(world, name);
    return at && *at < row.size() ? &row[*at] : nullptr;
}

std::string text_cell(const world::World& world, const ValueList& row, std::string_view name) {
    const Value* v = cell(world, row, name);
    return v && v->as_str() ? *v->as_str() : std::string();
}

Placeable read_row(const world::World& world, const ValueList& row, std::size_t index) {
    Placeable p;
    const std::string id = text_cell(world, row, "id");
    // The geometry reads the first row of the id; a repeated id (refused by the row check)
    // keeps the index of the row asked for.
    p.shape = placeable_shape(world, id).value_or(PlaceableShape{});
    p.shape.index = static_cast<std::uint8_t>(index);
    p.shape.id = id;
    p.name = text_cell(world, row, "name");
    if (p.name.empty()) p.name = humanize_id(id);
    if (const Value* v = cell(world, row, "shape"); v && v->as_enum()) {
        const std::size_t at = v->as_enum()->index;
        if (at < std::size(shape_names)) p.shape_name = shape_names[at];
    }
    if (const Value* v = cell(world, row, "color"); v && v->as_color()) p.colour = *v->as_color();
    if (std::string icon = text_cell(world, row, "icon"); !icon.empty()) p.icon = std::move(icon);
    if (const Value* v = cell(world, row, "components"); v && v->as_list()) {
        for (const Value& line : *v->as_list()) {
            if (!line.as_str()) continue;
            if (auto parsed = parse_component_line(*line.as_str())) {
                p.components.push_back(std::move(*parsed));
            }
        }
    }
    return p;
}

}  // namespace

std::vector<Placeable> all_placeables(const world::World& world) {
    std::vector<Placeable> out;
    const std::span<const ValueList> rows = placeable_rows(world);
    for (std::size_t r = 0; r < rows.size(); ++r) out.push_back(read_row(world, rows[r], r));
    return out;
}

std::optional<Placeable> placeable_by_id(const world::World& world, std::string_view id) {
    const std::span<const ValueList> rows = placeable_rows(world);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (text_cell(world, rows[r], "id") == id) return read_row(world, rows[r], r);
    }
    return std::nullopt;
}

std::optional<Placeable> placeable_at(const world::World& world, std::size_t index) {
    const std::span<const ValueList> rows = placeable_rows(world);
    if (index >= rows.size()) return std::nullopt;
    return read_row(world, rows[index], index);
}

std::optional<Placeable> held_placeable_of(const world::World& world, ScriptId player) {
    auto held = held_placeable(world, player);
    return held ? placeable_at(world, held->index) : std::nullopt;
}

}  // namespace morva::blocks
