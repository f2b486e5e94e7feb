#include "morva/morva-blocks/block_list.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/attach/attach_block.h"
#include "morva/morva-blocks/blocks/balls/balls_block.h"
#include "morva/morva-blocks/blocks/billboards/billboards_block.h"
#include "morva/morva-blocks/blocks/build/build_block.h"
#include "morva/morva-blocks/blocks/chat/chat_block.h"
#include "morva/morva-blocks/blocks/commerce/commerce_block.h"
#include "morva/morva-blocks/blocks/crafting/crafting_block.h"
#include "morva/morva-blocks/blocks/currency/currency_block.h"
#include "morva/morva-blocks/blocks/disguise/disguise_block.h"
#include "morva/morva-blocks/blocks/doors/doors_block.h"
#include "morva/morva-blocks/blocks/drag/drag_block.h"
#include "morva/morva-blocks/blocks/dropper/dropper_block.h"
#include "morva/morva-blocks/blocks/effects/effects_block.h"
#include "morva/morva-blocks/blocks/emotes/emotes_block.h"
#include "morva/morva-blocks/blocks/guide/guide_block.h"
#include "morva/morva-blocks/blocks/health/health_block.h"
#include "morva/morva-blocks/blocks/interact/interact_block.h"
#include "morva/morva-blocks/blocks/inventory/inventory_block.h"
#include "morva/morva-blocks/blocks/jobs/jobs_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/blocks/lighting/lighting_block.h"
#include "morva/morva-blocks/blocks/lobby/lobby_block.h"
#include "morva/morva-blocks/blocks/loot/loot_block.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_block.h"
#include "morva/morva-blocks/blocks/navigation/navigation_block.h"
#include "morva/morva-blocks/blocks/npcs/npcs_block.h"
#include "morva/morva-blocks/blocks/optics/optics_block.h"
#include "morva/morva-blocks/blocks/pets/pets_block.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_block.h"
#include "morva/morva-blocks/blocks/pickups/pickups_block.h"
#include "morva/morva-blocks/blocks/places/places_block.h"
#include "morva/morva-blocks/blocks/plots/plots_block.h"
#include "morva/morva-blocks/blocks/presses/presses_block.h"
#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"
#include "morva/morva-blocks/blocks/quests/quests_block.h"
#include "morva/morva-blocks/blocks/respawn/respawn_block.h"
#include "morva/morva-blocks/blocks/rounds/rounds_block.h"
#include "morva/morva-blocks/blocks/runs/runs_block.h"
#include "morva/morva-blocks/blocks/save/save_block.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_block.h"
#include "morva/morva-blocks/blocks/shop/shop_block.h"
#include "morva/morva-blocks/blocks/stock3d/stock3d_block.h"
#include "morva/morva-blocks/blocks/tagger/tagger_block.h"
#include "morva/morva-blocks/blocks/teams/teams_block.h"
#include "morva/morva-blocks/blocks/trading/trading_block.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_block.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/blocks/weapons/weapons_block.h"
#include "morva/morva-blocks/blocks/zone/zone_block.h"
#include "morva/morva-blocks/core_blocks.h"

namespace morva::blocks {

std::vector<BlockDescriptor> block_catalog() {
    std::vector<BlockDescriptor> catalog;
    catalog.reserve(catalog_block_count);
    catalog.push_back(declare_interact_block());
    catalog.push_back(declare_zone_block());
    catalog.push_back(declare_teams_block());
    catalog.push_back(declare_disguise_block());
    catalog.push_back(declare_tagger_block());
    catalog.push_back(declare_health_block());
    catalog.push_back(declare_rounds_block());
    catalog.push_back(declare_inventory_block());
    catalog.push_back(declare_currency_block());
    catalog.push_back(declare_shop_block());
    catalog.push_back(declare_chat_block());
    catalog.push_back(declare_lighting_block());
    catalog.push_back(declare_save_block());
    catalog.push_back(declare_jobs_block());
    catalog.push_back(declare_doors_block());
    catalog.push_back(declare_weapons_block());
    catalog.push_back(declare_scoreboard_block());
    catalog.push_back(declare_dropper_block());
    catalog.push_back(declare_commerce_block());
    catalog.push_back(declare_matchmaking_block());
    catalog.push_back(declare_lobby_block());
    catalog.push_back(declare_billboards_block());
    catalog.push_back(declare_progression_block());
    catalog.push_back(declare_quests_block());
    catalog.push_back(declare_places_block());
    catalog.push_back(declare_npcs_block());
    catalog.push_back(declare_crafting_block());
    catalog.push_back(declare_loot_block());
    catalog.push_back(declare_pets_block());
    catalog.push_back(declare_pickups_block());
    catalog.push_back(declare_respawn_block());
    catalog.push_back(declare_runs_block());
    catalog.push_back(declare_leaderboards_block());
    catalog.push_back(declare_abilities_block());
    catalog.push_back(declare_presses_block());
    catalog.push_back(declare_plots_block());
    catalog.push_back(declare_build_block());
    catalog.push_back(declare_physics_play_block());
    catalog.push_back(declare_puzzles_block());
    catalog.push_back(declare_vehicles_block());
    catalog.push_back(declare_stock3d_block());
    complete_stock3d_block(catalog.back());
    catalog.push_back(declare_attach_block());
    catalog.push_back(declare_navigation_block());
    catalog.push_back(declare_guide_block());
    catalog.push_back(declare_tutorial_block());
    catalog.push_back(declare_emotes_block());
    catalog.push_back(declare_trading_block());
    catalog.push_back(declare_drag_block());
    catalog.push_back(declare_balls_block());
    catalog.push_back(declare_optics_block());
    catalog.push_back(declare_effects_block());
    return catalog;
}

std::vector<BlockDescriptor> core_blocks() {
    std::vector<BlockDescriptor> list;
    list.reserve(core_block_count);
    list.push_back(declare_transform_block());
    list.push_back(declare_part_block());
    list.push_back(declare_spawning_block());
    list.push_back(declare_player_controller_block());
    list.push_back(declare_camera_block());
    list.push_back(declare_avatar_block());
    list.push_back(declare_bots_block());
    list.push_back(declare_sprites_block());
    list.push_back(declare_phases_block());
    list.push_back(declare_movement_block());
    return list;
}

std::vector<BlockDescriptor> core_and_catalog() {
    std::vector<BlockDescriptor> list = core_blocks();
    for (BlockDescriptor& block : block_catalog()) list.push_back(std::move(block));
    return list;
}

std::vector<BlockDescriptor> merge_kit_blocks(std::span<const KitBlockSet> kits) {
    std::vector<BlockDescriptor> list = core_and_catalog();
    auto effects = std::find_if(list.begin(), list.end(),
                                [](const BlockDescriptor& b) { return b.name == "effects"; });
    std::vector<BlockDescriptor> kit_blocks;
    for (const KitBlockSet& kit : kits) {
        kit_blocks.insert(kit_blocks.end(), kit.blocks.begin(), kit.blocks.end());
    }
    list.insert(effects, std::make_move_iterator(kit_blocks.begin()),
                std::make_move_iterator(kit_blocks.end()));
    return list;
}

}  // namespace morva::blocks
