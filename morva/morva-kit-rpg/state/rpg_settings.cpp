#include "morva/morva-kit-rpg/state/rpg_settings.h"

#include <algorithm>
#include <limits>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::kit_rpg {
namespace {

// Positions in the rpg block's settings list.
enum : std::size_t {
    at_defeat = 5,
    at_defeat_gold_loss = 6,
    at_battle_speed = 7,
    at_party_max = 8,
    at_start_party = 9,
    at_gold_tradeable = 10,
    at_ui = 11,
    at_save_version = 13,
};

const schema::Value* at(std::span<const schema::Value> values, std::size_t i) {
    return i < values.size() ? &values[i] : nullptr;
}

std::uint32_t clamp_u32(std::int64_t n, std::int64_t lo, std::int64_t hi) {
    return static_cast<std::uint32_t>(std::clamp(n, lo, hi));
}

}  // namespace

RpgSettings read_rpg_settings(std::span<const schema::Value> values) {
    RpgSettings s;
    if (const auto* list = at(values, at_start_party); list && list->as_list()) {
        for (const schema::Value& item : *list->as_list())
            s.start_party.push_back(item.as_str() ? *item.as_str() : std::string());
    }
    if (const auto* n = at(values, at_defeat_gold_loss); n && n->as_float())
        s.defeat_gold_loss = *n->as_float();
    if (const auto* n = at(values, at_party_max); n && n->as_int())
        s.party_max = clamp_u32(*n->as_int(), 1, 4);
    if (const auto* n = at(values, at_save_version); n && n->as_int())
        s.save_version = clamp_u32(*n->as_int(), 0, std::numeric_limits<std::uint32_t>::max());
    if (const auto* e = at(values, at_defeat); e && e->as_enum())
        s.defeat_at_inn = e->as_enum()->index != 1;
    if (const auto* e = at(values, at_battle_speed); e && e->as_enum())
        s.fast_battles = e->as_enum()->index == 1;
    if (const auto* b = at(values, at_gold_tradeable); b && b->as_bool())
        s.gold_tradeable = *b->as_bool();
    if (const auto* b = at(values, at_ui); b && b->as_bool()) s.ui = *b->as_bool();
    return s;
}

RpgSettings rpg_settings(const world::World& world) {
    return read_rpg_settings(world::block_settings(world, "rpg"));
}

}  // namespace morva::kit_rpg
