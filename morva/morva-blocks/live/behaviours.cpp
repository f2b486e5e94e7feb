// The list file: every block and kit binder, called once into the program's table.

#include "morva/morva-blocks/live/behaviours.h"

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/interact/live/press_handlers.h"
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/kit_dispatch.h"
#include "morva/morva-blocks/package_kits.h"

namespace morva::blocks {

namespace {

BlockBehaviours make_behaviours() {
    BlockBehaviours table;
    struct Entry {
        const char* name;
        void (*bind)(BlockBinder&);
    };
    const Entry binders[] = {
        {"transform", bind_transform},
        {"part", bind_part},
        {"spawning", bind_spawning},
        {"player_controller", bind_player_controller},
        {"avatar", bind_avatar},
        {"sprites", bind_sprites},
        {"phases", bind_phases},
        {"movement", bind_movement},
        {"vehicles", bind_vehicles},
        {"stock3d", bind_stock3d},
        {"effects", bind_effects},
        {"free_camera", bind_free_camera},
        {"2d", bind_kit_2d},
        {"rpg", bind_kit_rpg},
        {"interact", bind_interact},
        {"doors", bind_doors},
        {"presses", bind_presses},
        {"puzzles", bind_puzzles},
        {"optics", bind_optics},
        {"inventory", bind_inventory},
        {"currency", bind_currency},
        {"shop", bind_shop},
        {"dropper", bind_dropper},
        {"commerce", bind_commerce},
        {"crafting", bind_crafting},
        {"loot", bind_loot},
        {"pickups", bind_pickups},
        {"save", bind_save},
        {"places", bind_places},
        {"plots", bind_plots},
        {"build", bind_build},
        {"progression", bind_progression},
        {"leaderboards", bind_leaderboards},
        {"runs", bind_runs},
        {"scoreboard", bind_scoreboard},
        {"zone", bind_zone},
        {"teams", bind_teams},
        {"tagger", bind_tagger},
        {"rounds", bind_rounds},
        {"matchmaking", bind_matchmaking},
        {"lobby", bind_lobby},
        {"respawn", bind_respawn},
        {"health", bind_health},
        {"weapons", bind_weapons},
        {"abilities", bind_abilities},
        {"chat", bind_chat},
        {"trading", bind_trading},
        {"physics_play", bind_physics_play},
        {"drag", bind_drag},
        {"balls", bind_balls},
        {"pets", bind_pets},
        {"npcs", bind_npcs},
        {"jobs", bind_jobs},
        {"quests", bind_quests},
        {"navigation", bind_navigation},
        {"guide", bind_guide},
        {"tutorial", bind_tutorial},
        {"lighting", bind_lighting},
        {"attach", bind_attach},
        {"emotes", bind_emotes},
        {"disguise", bind_disguise},
    };
    for (const Entry& entry : binders) {
        BlockBinder binder(table, entry.name);
        entry.bind(binder);
    }
    return table;
}

}  // namespace

// Both tables live as long as the process: a thread still running at exit may read them.
const BlockBehaviours& block_behaviours() {
    static const BlockBehaviours* const table = new BlockBehaviours(make_behaviours());
    return *table;
}

const std::vector<GenreKit>& live_kits() {
    static const std::vector<GenreKit>* const kits =
        new std::vector<GenreKit>(bind_kits(builtin_kits(), block_behaviours()));
    return *kits;
}

std::vector<BlockDescriptor> bound_catalog() {
    std::vector<BlockDescriptor> list = catalog_with_builtin_kits(live_kits());
    bind_declarations(list, block_behaviours());
    return list;
}

std::vector<BlockDescriptor> bound_core_blocks() {
    std::vector<BlockDescriptor> list = core_blocks();
    bind_declarations(list, block_behaviours());
    return list;
}

std::vector<BlockDescriptor> bound_core_and_catalog() {
    std::vector<BlockDescriptor> list = core_and_catalog();
    bind_declarations(list, block_behaviours());
    return list;
}

std::expected<ResolvedBlocks, dravo::package::Issues> resolve_game_blocks(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables, std::span<const GenreKit* const> kits) {
    auto resolved = check_config(pins, tables, kits);
    if (!resolved) return resolved;
    for (BlockConfig& config : resolved->configs) {
        bind_declarations(std::span<BlockDescriptor>(&config.descriptor, 1), block_behaviours());
    }
    return resolved;
}

void install_block_world(world::World& world) {
    world::vehicle::install_vehicle_hooks(world);
    install_press_handlers(world);
}

std::vector<const GenreKit*> package_live_kits(const dravo::package::Package& package) {
    return package_kits(package, package_kit_folders(package), live_kits());
}

}  // namespace morva::blocks
