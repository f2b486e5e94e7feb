#include "morva/morva-blocks/runtime/pet_reads.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/config_reads.h"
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
    const auto kind = component_kind_id(world, "PetCollection");
    const ValueList* collection = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!collection) return std::nullopt;
    const std::int64_t last = int_of(item_at(*collection, last_at));
    const Value* ids = item_at(*collection, ids_at);
    const ValueList* id_list = ids ? ids->as_list() : nullptr;
    if (!id_list || last == 0) return std::nullopt;
    const auto pet = std::find_if(id_list->begin(), id_list->end(),
                                  [&](const Value& id) { return int_of(&id, 0) == last; });
    if (pet == id_list->end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(pet - id_list->begin());
    const std::string pet_kind(text_of(list_item(*collection, kinds_at, at)));
    const std::span<const ValueList> rows = world::block_table(world, "pets", "pets");
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ValueList& r) {
        const Value* id = item_at(r, 0);
        return id && id->as_str() && *id->as_str() == pet_kind;
    });
    if (row == rows.end()) return std::nullopt;
    // `[[pets]]` columns: id, name, model, icon, rarity.
    HatchReveal reveal;
    reveal.pet = last;
    reveal.kind = pet_kind;
    reveal.name = text_of(item_at(*row, 1));
    if (reveal.name.empty()) reveal.name = humanize_id(pet_kind);
    reveal.icon = text_of(item_at(*row, 3));
    if (reveal.icon.empty()) {
        const std::string_view model = text_of(item_at(*row, 2));
        reveal.icon = is_custom_pet_model(model) ? "paw" : std::string(model);
    }
    const auto rarity = enum_of(item_at(*row, 4));
    reveal.rarity = static_cast<std::uint8_t>(std::min<std::uint16_t>(rarity.value_or(0), 4));
    reveal.shiny = bool_of(list_item(*collection, shinies_at, at));
    reveal.hatches = int_of(item_at(*collection, hatches_at));
    return reveal;
}

}  // namespace morva::blocks
