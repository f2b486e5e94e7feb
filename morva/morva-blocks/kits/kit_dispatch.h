#pragma once
// The dispatch over the genre kits: each operation visits the kits in list order and hands on
// their contributions or combines their answers; lists keep kit order first and each kit's own
// order second, and lookups take the first match (so the 2d kit wins). Only the reply claim and
// the UI operations look at whether a kit is active in a world.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/kits/genre_kit.h"

namespace morva::blocks {

/// Whether the world's installed blocks hold one named like the kit.
using KitActive = std::function<bool(const world::World&, std::string_view kit)>;

/// The full block list with the kits' blocks.
std::vector<BlockDescriptor> catalog_with_builtin_kits(
    std::span<const GenreKit> kits = builtin_kits());

/// The block settings check of a manifest's pins and tables with the kits' blocks.
std::expected<ResolvedBlocks, dravo::package::Issues> check_settings_with_builtin_kits(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables,
    std::span<const GenreKit> kits = builtin_kits());

/// A fresh hooks record of every kit, in kit order (2d first), for the package, item and slot
/// checks that take the kits' hooks.
std::vector<KitHooks> all_kit_hooks(std::span<const GenreKit> kits = builtin_kits());

/// Every package folder the kits read, in kit order.
std::vector<KitFolder> kit_folders(std::span<const GenreKit> kits = builtin_kits());

/// The patcher of the first kit that reads a folder of exactly that name; none when no kit
/// reads it or that kit has no patcher.
KitFolderPatcher kit_folder_patcher(std::string_view folder,
                                    std::span<const GenreKit> kits = builtin_kits());

/// The (front, type stub) of the first kit block front of exactly that block name; the texts
/// live as long as `kits`.
std::optional<std::pair<std::string_view, std::string_view>> kit_block_module(
    std::string_view block, std::span<const GenreKit> kits = builtin_kits());

/// Every engine UI module of the kits.
std::vector<KitUiModule> kit_std_modules(std::span<const GenreKit> kits = builtin_kits());

/// Every global script function of the kits, each with its kit's name.
std::vector<std::pair<std::string, KitScriptFunction>> kit_functions(
    std::span<const GenreKit> kits = builtin_kits());

/// The first active kit whose claim answers 0 or 1, with that answer; 2 (and no kit) when no
/// kit claims the reply. Kits after the claiming one are not asked.
std::pair<const GenreKit*, std::uint8_t> kit_reply_owner(
    const world::World& world, const UiReply& reply, const KitActive& active,
    std::span<const GenreKit> kits = builtin_kits());

/// The same over the kits a game uses, in kit order, each taken as active.
std::pair<const GenreKit*, std::uint8_t> kit_reply_owner(const UiReply& reply,
                                                         std::span<const GenreKit* const> kits);

/// Hands a claimed reply to the kit's handler (nothing when it has none).
void kit_take_reply(const GenreKit& kit, world::World& world, ScriptId player,
                    const UiReply& reply);

}  // namespace morva::blocks
