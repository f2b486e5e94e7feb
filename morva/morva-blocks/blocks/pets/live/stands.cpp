/*
 * Finds the egg stand a player is aiming at and words its prompt, and adds the block's menu
 * action. The prompt goes through `aimed_egg`, so it appears only when that finds an egg.
 */
#include "morva/morva-blocks/blocks/pets/live/stands.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr float stand_reach = 5.0f;

}  // namespace

std::optional<Egg> aimed_egg(const world::World& world, ScriptId player) {
    // Until the stand component has a kind in this world there can be no stand to aim at. The kind
    // also limits the aim query to entities that carry it.
    const auto kind = world::kind_of(world, &PetsContext::egg_stand);
    if (!kind) return std::nullopt;
    const auto stand = world::aimed_entity_with(world, player, stand_reach, *kind);
    if (!stand) return std::nullopt;
    const ValueList* values = world::component_values(world, *stand, *kind);
    if (!values) return std::nullopt;
    const Egg* egg = egg_by_id(world, field_of(*values, &EggStandRecord::egg));
    if (!egg) return std::nullopt;
    return *egg;
}

// A price of 0 reads "free", 1 reads "1 coin", and 250 reads "250 coins".
std::optional<std::string> egg_stand_prompt(const world::World& world, ScriptId player) {
    const auto egg = aimed_egg(world, player);
    if (!egg) return std::nullopt;
    if (egg->price == 0) return fmt::format("Hatch {} \u00b7 free", egg->name);
    if (egg->price == 1) return fmt::format("Hatch {} \u00b7 1 coin", egg->name);
    return fmt::format("Hatch {} \u00b7 {} coins", egg->name, egg->price);
}

void add_pets_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (!pets_settings(world).ui) return;
    // An action the game already defines as "pets" is left as it is, and calling this twice adds
    // only one.
    if (std::ranges::any_of(actions, [](const auto& a) { return a.id == "pets"; })) return;
    dravo::package::ActionDef pets = dravo::package::new_action("pets");
    pets.label = "Pets";
    pets.icon = "paw";
    pets.key = U'p';
    actions.push_back(std::move(pets));
}

}  // namespace morva::blocks
