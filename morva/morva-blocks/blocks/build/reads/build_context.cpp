/*
 * Builds the context that the build block's reads work from: settings, kinds, events, calls and
 * the placeable rows in ready form. The rows are resolved in two passes, first the bare geometry
 * of each row, then the full placeable, which takes its geometry from the first row of the same
 * id. Both lists keep one entry per row, so an index means the same row in either. The lookups at
 * the end return views and pointers into the context, valid only as long as its lists are
 * unchanged.
 */
#include "morva/morva-blocks/blocks/build/reads/build_context.h"

#include <algorithm>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// The row's own geometry at row index `index`; none when its id is empty.
std::optional<PlaceableShape> row_shape(const PlaceableRow& row, std::size_t index) {
    if (row.id.empty()) return std::nullopt;
    PlaceableShape p;
    p.index = static_cast<std::uint8_t>(index);
    p.id = row.id;
    // Clamped before the shape rules below, which only pick the larger of clamped sides and so
    // stay within 0.05 to 64.
    p.size = {std::clamp(row.size.x, 0.05f, 64.0f), std::clamp(row.size.y, 0.05f, 64.0f),
              std::clamp(row.size.z, 0.05f, 64.0f)};
    // Round shapes get equal sides where they must be round: a 1 by 2 by 3 sphere becomes 3 by 3
    // by 3, a 1 by 4 by 2 cylinder 2 by 4 by 2.
    if (row.shape == "sphere") {
        const float m = std::max({p.size.x, p.size.y, p.size.z});
        p.size = {m, m, m};
    } else if (row.shape == "cylinder" || row.shape == "cone" || row.shape == "torus") {
        const float m = std::max(p.size.x, p.size.z);
        p.size = {m, p.size.y, m};
    }
    p.grid = base::narrow_to_f32(row.grid);
    p.rotate = row.rotate;
    p.price = row.price;
    p.consume = row.consume;
    p.price_currency = row.price_currency;
    p.unlock = row.unlock;
    p.on = 0;
    for (const std::uint16_t surface : row.on) {
        // Sets one bit per surface: values 0 and 2 give 1 | 4 = 5. Repeats change nothing, and
        // values of 3 or more are ignored.
        if (surface < 3) p.on |= std::uint8_t(1u << surface);
    }
    return p;
}

// The index of a shape among the variants of the world's `Part` shape field; 0 when it has
// none of that name.
std::uint16_t part_shape_index(const world::ContextResolver& r, std::string_view shape) {
    const auto part = r.kind("Part");
    const auto field = part ? r.field(*part, "shape") : std::nullopt;
    if (!field) return 0;
    return declare::variant_index(r.world().registry.kinds[*part].fields[*field].type, shape);
}

// The row whole at row index `index`, its geometry the first row's of its id.
Placeable row_placeable(const world::ContextResolver& r, const BuildContext& c,
                        const PlaceableRow& row, std::size_t index) {
    Placeable p;
    // The geometry reads the first row of the id; a repeated id (refused by the row check)
    // keeps the index of the row asked for.
    const PlaceableShape* first = first_placeable_shape(c, row.id);
    // A row with an empty id finds no shape and keeps the default geometry.
    p.shape = first ? *first : PlaceableShape{};
    p.shape.index = static_cast<std::uint8_t>(index);
    p.shape.id = row.id;
    p.name = row.name.empty() ? humanize_id(row.id) : row.name;
    // Set only when the row names a shape, so the field's default survives an empty one; the icon
    // below works the same way.
    if (!row.shape.empty()) p.shape_name = row.shape;
    p.part_shape = part_shape_index(r, row.shape);
    p.colour = row.color;
    if (!row.icon.empty()) p.icon = row.icon;
    for (const std::string& line : row.components) {
        // Lines that don't parse are skipped without a report. Kinds and components grow together,
        // so equal indexes belong to one line, and a name with no kind still takes its place. The
        // kind is looked up before the move empties the parsed line.
        if (auto parsed = parse_component_line(line)) {
            p.component_kinds.push_back(r.kind(parsed->component));
            p.components.push_back(std::move(*parsed));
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
    c.spend = r.call_if_used("currency", "spend");
    c.spend_named = r.call_if_used("currency", "spendNamed");
    c.add = r.call_if_used("currency", "add");
    c.add_named = r.call_if_used("currency", "addNamed");
    // If the save block offers no such event, an empty handle stands in.
    c.save_loaded = r.event_of("save", "Loaded").value_or(world::EventHandle{});
    const std::vector<PlaceableRow> rows = r.rows("placeables", PlaceableRow::table());
    // This loop must finish before the next one, which searches the shapes for the first row of
    // each id. Rows without an id add an empty entry, keeping the indexes aligned.
    for (std::size_t i = 0; i < rows.size(); ++i) c.shapes.push_back(row_shape(rows[i], i));
    for (std::size_t i = 0; i < rows.size(); ++i)
        c.placeables.push_back(row_placeable(r, c, rows[i], i));
    return c;
}

std::span<const Placeable> placeables(const world::World& world) {
    const BuildContext* c = build_context(world);
    // Without a build context the list is empty, so callers can loop without a test.
    return c ? std::span<const Placeable>(c->placeables) : std::span<const Placeable>{};
}

const PlaceableShape* first_placeable_shape(const BuildContext& c, std::string_view id) {
    // Stops after row 255, the last index that fits the one-byte index of a shape.
    for (std::size_t r = 0; r < c.shapes.size() && r < 256; ++r) {
        if (c.shapes[r] && c.shapes[r]->id == id) return &*c.shapes[r];
    }
    return nullptr;
}

const Placeable* placeable_named(const world::World& world, std::string_view id) {
    // Walks the rows in order, so the first row wins for a repeated id; null when no row has it.
    for (const Placeable& p : placeables(world)) {
        if (p.shape.id == id) return &p;
    }
    return nullptr;
}

}  // namespace morva::blocks
