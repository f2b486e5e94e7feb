/*
 * Turns the placeables table into typed records while the build context is resolved. A first pass
 * reads each row's geometry into the shapes, and a second builds the full records, which look
 * their geometry up among those shapes, so the first pass must have finished. Both lists get one
 * entry per table row, in table order, so an index means the same row in either. Cells are found
 * by column name, and a missing cell or one of another kind leaves the record's default in place.
 */
#include "morva/morva-blocks/runtime/building/build_context.h"

#include <algorithm>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// The shape names of the `shape` column, in its index order.
constexpr std::string_view shape_names[] = {"box",           "sphere",         "cylinder",
                                            "wedge",         "cone",           "torus",
                                            "builtin:crate", "builtin:barrel", "builtin:chair"};

// The cells of one row by column name.
class Row {
  public:
    // Neither argument is copied, so the column names and the row must outlive this object; the
    // passes below use it as a temporary within one call.
    Row(std::span<const std::string> columns, const ValueList& row)
        : columns_(columns), row_(row) {}

    const Value* cell(std::string_view name) const {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // A row may be shorter than the column list: with columns id, size and shape but two
            // cells, asking for shape gives null.
            if (columns_[i] == name) return i < row_.size() ? &row_[i] : nullptr;
        }
        return nullptr;
    }

    // A missing cell, a cell of another kind and an empty text all come back as an empty string.
    std::string text(std::string_view name) const {
        const Value* v = cell(name);
        return v && v->as_str() ? *v->as_str() : std::string();
    }

  private:
    std::span<const std::string> columns_;
    const ValueList& row_;
};

// The row's own geometry at row index `index`; none when its id is no text.
std::optional<PlaceableShape> row_shape(const Row& row, std::size_t index) {
    const Value* row_id = row.cell("id");
    // The caller still stores the empty result, which keeps the later shapes at their own row
    // indices.
    if (!row_id || !row_id->as_str()) return std::nullopt;
    PlaceableShape p;
    p.index = static_cast<std::uint8_t>(index);
    p.id = *row_id->as_str();
    if (const Value* v = row.cell("size"); v && v->as_vec3()) p.size = *v->as_vec3();
    // Holds for the default size too. A size of {0, 100, 2} becomes {0.05, 64, 2}, and as this
    // comes before the evening-out below, the sides chosen there are in range as well.
    p.size = {std::clamp(p.size.x, 0.05f, 64.0f), std::clamp(p.size.y, 0.05f, 64.0f),
              std::clamp(p.size.z, 0.05f, 64.0f)};
    std::uint16_t shape = 0;
    if (const Value* v = row.cell("shape"); v && v->as_enum()) shape = v->as_enum()->index;
    // Index 1 is the sphere in shape_names; its sides all take the largest, so {1, 2, 3} becomes
    // {3, 3, 3}.
    if (shape == 1) {
        const float m = std::max({p.size.x, p.size.y, p.size.z});
        p.size = {m, m, m};
    } else if (shape == 2 || shape == 4 || shape == 5) {
        // The cylinder, cone and torus keep their height and take the wider of x and z for both:
        // {1, 2, 3} becomes {3, 2, 3}.
        const float m = std::max(p.size.x, p.size.z);
        p.size = {m, p.size.y, m};
    }
    if (const Value* v = row.cell("grid"); v && v->as_float()) {
        p.grid = base::narrow_to_f32(*v->as_float());
    }
    if (const Value* v = row.cell("rotate"); v && v->as_int()) p.rotate = *v->as_int();
    if (const Value* v = row.cell("price"); v && v->as_int()) p.price = *v->as_int();
    if (const Value* v = row.cell("consume"); v && v->as_bool()) p.consume = *v->as_bool();
    if (const Value* v = row.cell("price_currency"); v && v->as_str())
        p.price_currency = *v->as_str();
    if (const Value* v = row.cell("unlock"); v && v->as_str()) p.unlock = *v->as_str();
    if (const Value* v = row.cell("on"); v && v->as_list()) {
        // A list that is present replaces the default mask, so an empty list leaves no bit set.
        p.on = 0;
        for (const Value& s : *v->as_list()) {
            // Each enum index sets its own bit: indices 0 and 2 give 1 | 4 = 5. An index of 3 or
            // more is passed over.
            if (const auto* e = s.as_enum(); e && e->index < 3)
                p.on |= std::uint8_t(1u << e->index);
        }
    }
    return p;
}

// The row whole at row index `index`, its geometry the first row's of its id.
Placeable row_placeable(const world::ContextResolver& r, const BuildContext& c, const Row& row,
                        std::size_t index) {
    Placeable p;
    const std::string id = row.text("id");
    // The geometry reads the first row of the id; a repeated id (refused by the row check)
    // keeps the index of the row asked for.
    p.shape = first_placeable_shape(c, id).value_or(PlaceableShape{});
    // The copied geometry carries the first row's index: if rows 2 and 5 share an id, both use the
    // size from row 2, but the later one must still say 5. Setting the id also covers the default
    // shape, used when the lookup found none.
    p.shape.index = static_cast<std::uint8_t>(index);
    p.shape.id = id;
    p.name = row.text("name");
    // Runs after the name cell is read, so a missing name and an empty one both get a name made
    // from the id.
    if (p.name.empty()) p.name = humanize_id(id);
    if (const Value* v = row.cell("shape"); v && v->as_enum()) {
        const std::size_t at = v->as_enum()->index;
        // An index past the end of the names leaves shape_name at its default instead of reading
        // outside the array.
        if (at < std::size(shape_names)) p.shape_name = shape_names[at];
    }
    if (const Value* v = row.cell("color"); v && v->as_color()) p.colour = *v->as_color();
    if (std::string icon = row.text("icon"); !icon.empty()) p.icon = std::move(icon);
    if (const Value* v = row.cell("components"); v && v->as_list()) {
        for (const Value& line : *v->as_list()) {
            if (!line.as_str()) continue;
            if (auto parsed = parse_component_line(*line.as_str())) {
                // The kind must be looked up before the parsed line is moved away. Both lists grow
                // together, so entry i of one belongs to entry i of the other; a line that does
                // not parse adds to neither.
                p.component_kinds.push_back(r.kind(parsed->component));
                p.components.push_back(std::move(*parsed));
            }
        }
    }
    return p;
}

}  // namespace

BuildContext resolve_build_context(world::ContextResolver& r) {
    BuildContext c;
    c.settings = r.settings(build_settings_table());
    c.placed = r.component("Placed");
    c.building = r.component("Building");
    c.plot = r.kind("Plot");
    c.saved = r.kind("Saved");
    c.inventory = r.kind("Inventory");
    c.resources = r.kind("Resources");
    c.wallet = r.kind("Wallet");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.placed_event = r.event("Placed");
    c.removed = r.event("Removed");
    c.refused = r.event("Refused");
    c.requested = r.event("Requested");
    c.plot_claimed = r.event("PlotClaimed");
    c.plot_released = r.event("PlotReleased");
    c.plot_offered = r.event("PlotOffered");
    c.restored = r.event("Restored");
    c.menu_opened = r.event("MenuOpened");
    c.moved = r.event("Moved");
    c.give = r.call("inventory", "give");
    c.take = r.call("inventory", "take");
    c.equip = r.call("inventory", "equip");
    // These may be absent, as they are kept in optionals in the context, so callers have to test
    // them.
    c.spend = r.call_if_used("currency", "spend");
    c.spend_named = r.call_if_used("currency", "spendNamed");
    c.add = r.call_if_used("currency", "add");
    c.add_named = r.call_if_used("currency", "addNamed");
    std::vector<std::string> columns;
    for (const FieldDef& f : world::block_table_fields(r.world(), r.block(), "placeables"))
        columns.push_back(f.name);
    const auto rows = world::block_table(r.world(), r.block(), "placeables");
    for (std::size_t i = 0; i < rows.size(); ++i)
        c.shapes.push_back(row_shape(Row(columns, rows[i]), i));
    for (std::size_t i = 0; i < rows.size(); ++i)
        c.placeables.push_back(row_placeable(r, c, Row(columns, rows[i]), i));
    return c;
}

// The span views the context's own list, so it must not be kept beyond the life of that context.
std::span<const Placeable> placeables(const world::World& world) {
    const BuildContext* c = build_context(world);
    return c ? std::span<const Placeable>(c->placeables) : std::span<const Placeable>{};
}

std::optional<PlaceableShape> first_placeable_shape(const BuildContext& c, std::string_view id) {
    // The limit matches the 8-bit row index a shape carries: rows 0 to 255 are searched. Rows
    // without a text id hold no shape and are skipped.
    for (std::size_t r = 0; r < c.shapes.size() && r < 256; ++r) {
        if (c.shapes[r] && c.shapes[r]->id == id) return c.shapes[r];
    }
    return std::nullopt;
}

}  // namespace morva::blocks
