// The program's table: every block and kit binder of the one list (block_list.inc), called once
// into it, and the road every world build takes to its game's blocks.

#include "morva/morva-blocks/live/behaviours.h"

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/interact/live/press_handlers.h"
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-blocks/kits/package_kits.h"

namespace morva::blocks {

namespace {

BlockBehaviours make_behaviours() {
    BlockBehaviours table;
    struct Entry {
        const char* name;
        void (*bind)(BlockBinder&);
    };
    // Every bound block and every kit, in the one list's order.
    const Entry binders[] = {
#define MORVA_ENTRY_bound(name) {#name, bind_##name},
#define MORVA_ENTRY_unbound(name)
#define MORVA_CORE_BLOCK(name, declare, behaviour) MORVA_ENTRY_##behaviour(name)
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) MORVA_ENTRY_##behaviour(name)
#define MORVA_KIT_BLOCK(kit, name, declare, behaviour) MORVA_ENTRY_##behaviour(name)
#define MORVA_KIT(kit, bind) {#kit, bind},
#include "morva/morva-blocks/block_list.inc"
#undef MORVA_ENTRY_bound
#undef MORVA_ENTRY_unbound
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
