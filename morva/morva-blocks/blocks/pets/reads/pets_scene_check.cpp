#include "morva/morva-blocks/blocks/pets/reads/pets_scene_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_pets_scene(const world::World& world, const BlockConfig& pets, SceneFindings& out) {
    const auto& library = world::scene::stock_library(world);
    if (library.models.empty()) return;
    for (const ValueList& row : rows_at(pets, 0)) {
        const std::string_view id = field_of(row, &PetKind::id);
        const std::string_view model = field_of(row, &PetKind::model);
        if (!is_custom_pet_model(model) || world::scene::stock_model_by_id(library, model))
            continue;
        out.errors.push_back(
            {std::string(manifest_name),
             fmt::format("pet \"{}\": model \"{}\" is neither a built-in ({}) nor in the stock 3D "
                         "library; find one in api_reference(\"stock-3d-catalogue\")",
                         id, model, fmt::join(builtin_pet_models(), " "))});
    }
}

}  // namespace morva::blocks
