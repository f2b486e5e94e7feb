/*
 * Gathers the kits' contributions into flat lists and finds the one kit that answers for a folder,
 * a block name or a UI reply. Block sets and hooks come from factories that run again on each
 * request, while fronts, UI modules and script functions are read straight from the kit record.
 * Nothing is cached here, so the functions share no state. A reply takes two calls:
 * `kit_reply_owner` picks the kit, then `kit_take_reply` runs its handler.
 */
#include "morva/morva-blocks/kits/kit_dispatch.h"

#include "morva/morva-blocks/block_list.h"

namespace morva::blocks {

namespace {

std::vector<KitBlockSet> block_sets(std::span<const GenreKit> kits) {
    std::vector<KitBlockSet> sets;
    sets.reserve(kits.size());
    // A kit without a block factory still adds an empty set, so the sets match `kits` index for
    // index.
    for (const GenreKit& kit : kits)
        sets.push_back(kit.block_set ? kit.block_set() : KitBlockSet{});
    return sets;
}

// Runs the factory on every call, so the caller owns the record and may move parts out of it.
KitHooks hooks_of(const GenreKit& kit) { return kit.hooks ? kit.hooks() : KitHooks{}; }

}  // namespace

std::vector<BlockDescriptor> catalog_with_builtin_kits(std::span<const GenreKit> kits) {
    return merge_kit_blocks(block_sets(kits));
}

std::expected<ResolvedBlocks, dravo::package::Issues> check_settings_with_builtin_kits(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables,
    std::span<const GenreKit> kits) {
    return check_block_settings(pins, tables, block_sets(kits));
}

std::vector<KitHooks> all_kit_hooks(std::span<const GenreKit> kits) {
    std::vector<KitHooks> hooks;
    hooks.reserve(kits.size());
    for (const GenreKit& kit : kits) hooks.push_back(hooks_of(kit));
    return hooks;
}

std::vector<KitFolder> kit_folders(std::span<const GenreKit> kits) {
    std::vector<KitFolder> folders;
    for (const GenreKit& kit : kits) {
        // The loop binds to a member of the temporary record, which keeps the whole record alive
        // until the loop ends.
        for (KitFolder& folder : hooks_of(kit).folders) folders.push_back(std::move(folder));
    }
    return folders;
}

KitFolderPatcher kit_folder_patcher(std::string_view folder, std::span<const GenreKit> kits) {
    for (const GenreKit& kit : kits) {
        for (const KitFolder& declared : hooks_of(kit).folders) {
            // The first kit declaring the folder ends the search even when its patcher is empty,
            // so test the result before calling it.
            if (declared.name == folder) return kit.folder_patcher;
        }
    }
    return {};
}

std::optional<std::pair<std::string_view, std::string_view>> kit_block_module(
    std::string_view block, std::span<const GenreKit> kits) {
    for (const GenreKit& kit : kits) {
        for (const KitBlockFront& front : kit.block_fronts) {
            if (front.block == block) {
                return std::pair<std::string_view, std::string_view>(front.front, front.type_stub);
            }
        }
    }
    return std::nullopt;
}

std::vector<KitUiModule> kit_std_modules(std::span<const GenreKit> kits) {
    std::vector<KitUiModule> modules;
    for (const GenreKit& kit : kits) {
        modules.insert(modules.end(), kit.ui_modules.begin(), kit.ui_modules.end());
    }
    return modules;
}

std::vector<std::pair<std::string, KitScriptFunction>> kit_functions(
    std::span<const GenreKit> kits) {
    std::vector<std::pair<std::string, KitScriptFunction>> functions;
    for (const GenreKit& kit : kits) {
        for (const KitScriptFunction& f : kit.script_functions) functions.emplace_back(kit.name, f);
    }
    return functions;
}

std::pair<const GenreKit*, std::uint8_t> kit_reply_owner(const world::World& world,
                                                         const UiReply& reply,
                                                         const KitActive& active,
                                                         std::span<const GenreKit> kits) {
    for (const GenreKit& kit : kits) {
        // `active` must hold a callable, because calling an empty `std::function` throws.
        if (!kit.reply_claim || !active(world, kit.name)) continue;
        std::uint8_t claim = kit.reply_claim(reply);
        // 0 claims the reply just as 1 does, so the test is against 2: if three active kits would
        // answer 2, 0 and 1, the second is returned with 0.
        if (claim != 2) return {&kit, claim};
    }
    return {nullptr, 2};
}

std::pair<const GenreKit*, std::uint8_t> kit_reply_owner(const UiReply& reply,
                                                         std::span<const GenreKit* const> kits) {
    for (const GenreKit* kit : kits) {
        if (!kit->reply_claim) continue;
        const std::uint8_t claim = kit->reply_claim(reply);
        if (claim != 2) return {kit, claim};
    }
    return {nullptr, 2};
}

void kit_take_reply(const GenreKit& kit, world::World& world, ScriptId player,
                    const UiReply& reply) {
    // The claim is not asked again, so the caller passes the kit `kit_reply_owner` returned, once
    // it is known not to be null.
    if (kit.reply_handler) kit.reply_handler(world, player, reply);
}

}  // namespace morva::blocks
