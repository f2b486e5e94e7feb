/*
 * Builds what a client needs to reveal a player's last hatched pet. The collection keeps its pets
 * as parallel lists, so the pet's id is first turned into a position, which then picks its kind
 * and shiny flag from the other lists. The kind in turn finds the settings row with the name, icon
 * and rarity. If the pet or its kind cannot be found, there is no reveal at all.
 */
#include "morva/morva-blocks/runtime/pet_reads.h"

#include <algorithm>

#include "morva/morva-blocks/runtime/contexts/pets_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

namespace {

// Fields of `PetCollection`.
constexpr std::size_t ids_at = 0, kinds_at = 1, shinies_at = 4, hatches_at = 7, last_at = 8;

const Value* list_item(std::span<const Value> values, std::size_t field, std::size_t at) {
    const Value* list = item_at(values, field);
    const ValueList* items = list ? list->as_list() : nullptr;
    return items ? item_at(*items, at) : nullptr;
}

}  // namespace

std::optional<HatchReveal> hatch_reveal_for(const world::World& world, ScriptId player) {
    const PetsContext* pets = pets_context(world);
    const ValueList* collection =
        pets ? world::component_values(world, player, pets->collection) : nullptr;
    if (!collection) return std::nullopt;
    const std::int64_t last = int_of(item_at(*collection, last_at));
    const Value* ids = item_at(*collection, ids_at);
    const ValueList* id_list = ids ? ids->as_list() : nullptr;
    // A last id of 0 means there is nothing to reveal. Ruling it out here also matters for the
    // search below, where an id that is not an integer reads as 0 and would otherwise match.
    if (!id_list || last == 0) return std::nullopt;
    const auto pet = std::find_if(id_list->begin(), id_list->end(),
                                  [&](const Value& id) { return int_of(&id, 0) == last; });
    if (pet == id_list->end()) return std::nullopt;
    // With ids 5, 9, 12 and a last id of 9 the position is 1, so entry 1 of the kinds and shinies
    // lists belongs to this pet.
    const auto at = static_cast<std::size_t>(pet - id_list->begin());
    const std::string pet_kind(text_of(list_item(*collection, kinds_at, at)));
    const auto row = std::find_if(pets->kinds.begin(), pets->kinds.end(),
                                  [&](const PetKind& k) { return k.id == pet_kind; });
    if (row == pets->kinds.end()) return std::nullopt;
    HatchReveal reveal;
    reveal.pet = last;
    reveal.kind = pet_kind;
    reveal.name = row->name;
    reveal.icon = row->icon;
    reveal.rarity = row->rarity;
    reveal.shiny = bool_of(list_item(*collection, shinies_at, at));
    reveal.hatches = int_of(item_at(*collection, hatches_at));
    return reveal;
}

}  // namespace morva::blocks
