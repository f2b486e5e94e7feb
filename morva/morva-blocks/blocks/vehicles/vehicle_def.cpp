#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {

namespace {

constexpr std::array<ModelMeasures, 5> measures = {{
    {1.0f, 0.7f, 0.1f, 0.3f, 0.18f, 0.315f, 0.45f},
    {2.1f, 0.95f, 0.25f, 0.6f, 0.36f, 0.4275f, -0.03f},
    {2.8f, 1.1f, 0.25f, 0.9f, 0.54f, 0.495f, 0.405f},
    {2.5f, 1.0f, 0.0f, 0.5f, 0.3f, 0.45f, 0.675f},
    {1.3f, 0.5f, 0.0f, 0.35f, 0.21f, 0.25f, 0.52f},
}};

constexpr std::array<std::string_view, 5> names = {"kart", "car", "truck", "boat", "jetski"};

const Value* at(std::span<const Value> row, std::size_t i) {
    return i < row.size() ? &row[i] : nullptr;
}

}  // namespace

const ModelMeasures& model_measures(VehicleModel model) {
    const auto i = static_cast<std::size_t>(model);
    return measures[i < measures.size() ? i : 0];
}

std::string_view model_name(VehicleModel model) {
    const auto i = static_cast<std::size_t>(model);
    return names[i < names.size() ? i : 0];
}

std::string vehicle_title_name(std::string_view id) {
    std::string out;
    base::TitleWordWalk walk{id};
    while (auto word = base::next_title_word(walk)) {
        if (!out.empty()) out += ' ';
        out += *word;
    }
    return out;
}

VehicleDef vehicle_def_from_row(std::span<const Value> row) {
    VehicleDef def;
    auto text = [&](std::size_t i) -> const std::string* {
        const Value* v = at(row, i);
        return v ? v->as_str() : nullptr;
    };
    auto enum_index = [&](std::size_t i) -> std::optional<std::uint16_t> {
        const Value* v = at(row, i);
        const schema::EnumIndex* e = v ? v->as_enum() : nullptr;
        if (e) return e->index;
        return std::nullopt;
    };
    if (const std::string* id = text(vehicle_row_id)) def.id = *id;
    if (const std::string* name = text(1); name && !name->empty()) {
        def.name = *name;
    } else {
        def.name = vehicle_title_name(def.id);
    }
    def.is_boat = enum_index(2) == std::uint16_t{1};
    if (auto model = enum_index(3); model && *model < 5) def.model = VehicleModel(*model);
    if (const Value* seats = at(row, 4); seats && seats->as_int()) {
        def.seats = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*seats->as_int(), 1, 8));
    }
    VehicleTuning& t = def.tuning;
    t.max_speed = f32_at(row, 5, t.max_speed);
    t.accel = f32_at(row, 6, t.accel);
    t.brake = f32_at(row, 7, t.brake);
    t.turn = f32_at(row, 8, t.turn);
    t.grip = f32_at(row, 9, t.grip);
    t.boost = f32_at(row, vehicle_row_boost, t.boost);
    t.mass = f32_at(row, 11, t.mass);
    if (const std::string* color = text(vehicle_row_color); color && !color->empty()) {
        def.color = schema::color_from_hex(*color);
    }
    if (const Value* siren = at(row, 13); siren && siren->as_bool()) def.siren = *siren->as_bool();
    if (const std::string* body = text(14)) def.body = *body;
    return def;
}

std::span<const ValueList> vehicle_rows(std::span<const BlockConfig> blocks) {
    for (const BlockConfig& config : blocks) {
        if (config.descriptor.name != "vehicles") continue;
        for (std::size_t t = 0; t < config.descriptor.tables.size(); ++t) {
            if (config.descriptor.tables[t].name == "vehicles" && t < config.table_rows.size()) {
                return config.table_rows[t];
            }
        }
        return {};
    }
    return {};
}

std::optional<VehicleDef> find_vehicle_def(std::span<const BlockConfig> blocks,
                                           std::string_view id) {
    for (const ValueList& row : vehicle_rows(blocks)) {
        const std::string* row_id = row.empty() ? nullptr : row.front().as_str();
        if (row_id && *row_id == id) return vehicle_def_from_row(row);
    }
    return std::nullopt;
}

}  // namespace morva::blocks
