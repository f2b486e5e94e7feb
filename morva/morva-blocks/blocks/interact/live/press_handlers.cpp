#include "morva/morva-blocks/blocks/interact/live/press_handlers.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/build/live/build_state.h"
#include "morva/morva-blocks/blocks/crafting/live/station_press.h"
#include "morva/morva-blocks/blocks/doors/live/door_ops.h"
#include "morva/morva-blocks/blocks/emotes/live/seats.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/interact/reads/interact_context.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_talk.h"
#include "morva/morva-blocks/blocks/pets/live/stands.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/presses/live/press_act.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"
#include "morva/morva-blocks/blocks/shop/shop_records.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/spawning/spawn_points.h"

namespace morva::blocks {

using world::World;

namespace {

std::string currency_suffix(const InteractContext& c, std::string_view currency) {
    if (currency.empty()) return {};
    for (const auto& [id, shown] : c.currencies) {
        if (id == currency) return fmt::format(" {}", shown);
    }
    return {};
}

}  // namespace

std::optional<std::string> prompt_press_label(const World& world, ScriptId player) {
    const auto aimed = world::aimed_entity(world, player, 4.0f);
    if (!aimed) return std::nullopt;
    for (const auto& [entity, text] : world.interaction_prompts) {
        if (entity == *aimed) {
            if (text.empty()) return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> shop_press_label(const World& world, ScriptId player) {
    const InteractContext* c = world::block_context<InteractContext>(world);
    if (!c || !c->shop) return std::nullopt;
    const auto shop =
        world::aimed_entity_with(world, player, static_cast<float>(c->shop_range), *c->shop);
    if (!shop) return std::nullopt;
    // The shop block's `Shop` (item, price, count, currency), read in place.
    const ValueList* values = world::component_values(world, *shop, *c->shop);
    if (!values) return std::nullopt;
    if (!c->shop_auto) return "Open shop";
    const std::string_view item = field_of(*values, &ShopRecord::item);
    const std::int64_t price = field_of(*values, &ShopRecord::price);
    const std::int64_t count = field_of(*values, &ShopRecord::count);
    const std::string suffix = currency_suffix(*c, field_of(*values, &ShopRecord::currency));
    if (count <= 1) return fmt::format("Buy {} · {}{}", item, price, suffix);
    return fmt::format("Buy {} {} · {}{}", count, item, price, suffix);
}

std::optional<std::string> disguise_press_label(const World& world, ScriptId player) {
    const InteractContext* c = world::block_context<InteractContext>(world);
    if (!c || !c->disguisable || !world::is_player(world, player).first) return std::nullopt;
    const std::string own = world::team_of(world, player);
    if (own.empty() || (!c->disguise_team.empty() && c->disguise_team != own)) return std::nullopt;
    if (!world::aimed_entity_with(world, player, static_cast<float>(c->disguise_range),
                                  *c->disguisable))
        return std::nullopt;
    return "Disguise";
}

void install_press_handlers(World& world) {
    namespace at = press_position;
    world::set_press_handler(world, at::prompt, prompt_press_label);
    world::set_press_handler(world, at::interaction_move, interaction_move_label);
    world::set_press_handler(world, at::puzzle_input, puzzle_input_prompt);
    world::set_press_handler(world, at::shop, shop_press_label);
    world::set_press_handler(world, at::pet_egg, egg_stand_prompt);
    world::set_press_handler(world, at::door, door_press_label);
    world::set_press_handler(world, at::disguise, disguise_press_label);
    world::set_press_handler(world, at::plot, claim_plot_label);
    world::set_press_handler(world, at::crafting, station_press_label);
    world::set_press_handler(world, at::trade, trade_press_label);
    world::set_press_handler(world, at::drop, drop_press_label);
    world::set_press_handler(world, at::grab, grab_press_label);
    world::set_press_handler(world, at::npc_talk, talk_prompt);
    world::set_press_handler(world, at::stand_or_sit, sit_press);
    world::set_press_handler(world, at::seat_nearby, sit_press_nearby);
}

}  // namespace morva::blocks
