/*
 * Turns a `[[vehicles]]` row into the `VehicleDef` that vehicle code uses and finds such rows
 * among a game's block entries. A lookup by id goes through `vehicle_rows`, compares ids on the
 * raw rows and converts just the one that matches. The models' measures and names are fixed arrays
 * indexed by `VehicleModel`.
 */
#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

namespace {

// Rows follow the order of `VehicleModel`, columns that of `ModelMeasures`. The car's hull depth
// is 0.6 × 0.6 = 0.36, and it rides 0.6 + 0.25 = 0.85 above ground.
constexpr std::array<ModelMeasures, 5> measures = {{
    {1.0f, 0.7f, 0.1f, 0.3f, 0.18f, 0.315f, 0.45f},
    {2.1f, 0.95f, 0.25f, 0.6f, 0.36f, 0.4275f, -0.03f},
    {2.8f, 1.1f, 0.25f, 0.9f, 0.54f, 0.495f, 0.405f},
    {2.5f, 1.0f, 0.0f, 0.5f, 0.3f, 0.45f, 0.675f},
    {1.3f, 0.5f, 0.0f, 0.35f, 0.21f, 0.25f, 0.52f},
}};

constexpr std::array<std::string_view, 5> names = {"kart", "car", "truck", "boat", "jetski"};

}  // namespace

const ModelMeasures& model_measures(VehicleModel model) {
    const auto i = static_cast<std::size_t>(model);
    // A value past the last model reads as the kart, so the index stays inside the array.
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
    const VehicleRow r = read_record<VehicleRow>(row);
    VehicleDef def;
    def.id = r.id;
    def.name = r.name.empty() ? vehicle_title_name(def.id) : r.name;
    def.is_boat = r.kind == 1;
    // An index without a model leaves the default, the kart.
    if (r.model < names.size()) def.model = VehicleModel(r.model);
    def.seats = static_cast<std::uint8_t>(r.seats);
    // Filled by position, so the arguments must keep the member order of `VehicleTuning`.
    def.tuning = VehicleTuning{r.max_speed, r.accel, r.brake, r.turn, r.grip, r.boost, r.mass};
    if (!r.color.empty()) def.color = schema::color_from_hex(r.color);
    def.siren = r.siren;
    def.body = r.body;
    return def;
}

std::span<const ValueList> vehicle_rows(std::span<const BlockConfig> blocks) {
    for (const BlockConfig& config : blocks) {
        if (config.descriptor.name != "vehicles") continue;
        for (std::size_t t = 0; t < config.descriptor.tables.size(); ++t) {
            // Declared tables and their rows pair up by index, and the list of rows may be the
            // shorter one.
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
        if (field_of(row, &VehicleRow::id) == id) return vehicle_def_from_row(row);
    }
    return std::nullopt;
}

}  // namespace morva::blocks
