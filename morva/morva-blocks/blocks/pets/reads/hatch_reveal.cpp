#include "morva/morva-blocks/blocks/pets/reads/hatch_reveal.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::optional<HatchReveal> hatch_reveal_for(const world::World& world, ScriptId player) {
    using R = PetCollectionRecord;
    const PetsContext* pets = pets_context(world);
    const ValueList* collection =
        pets ? world::component_values(world, player, pets->collection) : nullptr;
    if (!collection) return std::nullopt;
    // Read in place: the mirror asks every frame.
    const std::int64_t last = field_of(*collection, &R::last);
    const std::span<const Value> ids = field_of(*collection, &R::ids);
    if (last == 0) return std::nullopt;
    const auto pet = std::find_if(ids.begin(), ids.end(), [&](const Value& id) {
        return id.as_int() && *id.as_int() == last;
    });
    if (pet == ids.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(pet - ids.begin());
    const std::span<const Value> kinds = field_of(*collection, &R::kinds);
    const std::span<const Value> shinies = field_of(*collection, &R::shinies);
    const std::string* pet_kind = at < kinds.size() ? kinds[at].as_str() : nullptr;
    const PetKind* row = pet_kind ? pet_kind_by_id(world, *pet_kind) : nullptr;
    if (!row) return std::nullopt;
    HatchReveal reveal;
    reveal.pet = last;
    reveal.kind = *pet_kind;
    reveal.name = row->name;
    reveal.icon = row->icon;
    reveal.rarity = row->rarity;
    reveal.shiny = at < shinies.size() && shinies[at].as_bool() && *shinies[at].as_bool();
    reveal.hatches = field_of(*collection, &R::hatches);
    return reveal;
}

}  // namespace morva::blocks
