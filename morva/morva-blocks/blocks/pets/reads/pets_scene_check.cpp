/*
 * Reports an error for each `[[pets]]` row whose model is neither built in nor found by id in the
 * stock 3D library.
 */
#include "morva/morva-blocks/blocks/pets/reads/pets_scene_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_pets_scene(const world::World& world, const BlockConfig&, SceneFindings& out) {
    const auto& library = world::scene::stock_library(world);
    // With no stock models there is nothing to compare against, and without this return each
    // custom model would be reported as an error.
    if (library.models.empty()) return;
    for (const PetKind& kind : pet_kinds(world)) {
        // A built-in model passes without being in the library; only a custom one is looked up.
        if (!is_custom_pet_model(kind.model) ||
            world::scene::stock_model_by_id(library, kind.model))
            continue;
        out.errors.push_back(
            {std::string(manifest_name),
             fmt::format("pet \"{}\": model \"{}\" is neither a built-in ({}) nor in the stock 3D "
                         "library; find one in api_reference(\"stock-3d-catalogue\")",
                         kind.id, kind.model, fmt::join(builtin_pet_models(), " "))});
    }
}

}  // namespace morva::blocks
