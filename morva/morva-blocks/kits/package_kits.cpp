/*
 * Works out which kits a package selects, checks its block settings against them, and writes its
 * data and kits into a world through the caller's callbacks. The folder names found first feed
 * each kit's `uses` test, and the chosen kits travel on as pointers to the settings check and the
 * install. The install builds each kit's hooks once and looks for slots filled twice before it
 * records the kits and runs their install hooks.
 */
#include "morva/morva-blocks/kits/package_kits.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::Package;

std::vector<std::string> package_kit_folders(const Package& package,
                                             std::span<const GenreKit> kits) {
    std::vector<std::string> names;
    for (const KitFolder& folder : kit_folders(kits)) {
        auto files = package.sections.find(folder.name);
        // A folder entry without files counts as absent, so its name never reaches the `uses`
        // tests.
        if (files == package.sections.end() || files->second.empty()) continue;
        // Two kits may declare the same folder; its name is still listed once.
        if (std::find(names.begin(), names.end(), folder.name) == names.end()) {
            names.push_back(folder.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<const GenreKit*> package_kits(const Package& package,
                                          const std::vector<std::string>& folders,
                                          std::span<const GenreKit> kits) {
    std::vector<const GenreKit*> chosen;
    for (const GenreKit& kit : kits) {
        // A kit without a `uses` test is never chosen. The pointers refer to elements of `kits`,
        // which must outlive the result.
        if (kit.uses && kit.uses(package, folders)) chosen.push_back(&kit);
    }
    return chosen;
}

std::expected<ResolvedBlocks, Issues> check_config(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables, std::span<const GenreKit* const> kits) {
    std::vector<KitBlockSet> sets;
    for (const GenreKit* kit : kits)
        sets.push_back(kit->block_set ? kit->block_set() : KitBlockSet{});
    return check_block_settings(pins, tables, sets);
}

Issues kit_requirement_warnings(const Package& package, std::span<const GenreKit* const> kits) {
    Issues warnings;
    for (const GenreKit* kit : kits) {
        for (const KitRequirement& requirement : kit->requirements) {
            // A requirement without a test is passed over silently, as if it were met.
            if (!requirement.test || requirement.test(package)) continue;
            warnings.push_back({"tovlen.toml: " + requirement.setting,
                                fmt::format("the {} kit needs the \"{}\" requirement: {}; "
                                            "without it {}",
                                            kit->name, requirement.name, requirement.needs,
                                            requirement.otherwise)});
        }
    }
    return warnings;
}

std::optional<std::string> kit_slot_conflict(std::span<const KitEntry> entries) {
    struct Slot {
        const char* name;
        bool (*filled)(const KitHooks&);
    };
    const Slot slots[] = {
        {"movement", [](const KitHooks& h) { return bool(h.movement); }},
        {"rules", [](const KitHooks& h) { return bool(h.rules); }},
        {"place_at", [](const KitHooks& h) { return bool(h.place_at); }},
    };
    // Slots form the outer loop, so slot order decides which conflict is told. If kits A and B
    // share `rules` while A and C share `movement`, the message names A, C and `movement`. With
    // three kits on one slot, only the first two are named.
    for (const Slot& slot : slots) {
        const KitEntry* first = nullptr;
        for (const KitEntry& entry : entries) {
            if (!slot.filled(entry.second)) continue;
            if (first) {
                return fmt::format("kits {} and {} both fill the {} slot", first->first,
                                   entry.first, slot.name);
            }
            first = &entry;
        }
    }
    return std::nullopt;
}

std::expected<Issues, std::string> install_package(world::World& world, const Package& package,
                                                   std::span<const GenreKit* const> kits,
                                                   const WorldInstall& install) {
    // Each callback is optional: an unset one skips its step and the install goes on.
    if (install.insert_view) install.insert_view(world, package.manifest.view);
    if (install.set_items) install.set_items(world, package.manifest.items);
    if (install.insert_actions) install.insert_actions(world, package.manifest.actions);

    std::vector<KitEntry> entries;
    for (const GenreKit* kit : kits) {
        entries.emplace_back(kit->name, kit->hooks ? kit->hooks() : KitHooks{});
    }
    // Must come before `set_kits`, so that a refused set of kits is never recorded and none of its
    // install hooks run.
    if (auto conflict = kit_slot_conflict(entries)) return std::unexpected(std::move(*conflict));

    // The install hooks run over the recorded entries, in the recorded order.
    std::vector<KitEntry> recorded = entries;
    // `entries` is given away here, which is why the loop below reads the copy. Recording comes
    // first, so an install hook runs after the world was handed its kit list.
    if (install.set_kits) install.set_kits(world, std::move(entries));
    // Requirement warnings lead the list, and those of the install hooks follow in kit order.
    Issues warnings = kit_requirement_warnings(package, kits);
    for (const KitEntry& entry : recorded) {
        if (!entry.second.on_install) continue;
        for (auto& issue : entry.second.on_install(world, package)) {
            warnings.push_back(std::move(issue));
        }
    }
    // Runs after every install hook, so a hook must not count on this callback having run.
    if (install.insert_sprite_sheets) install.insert_sprite_sheets(world);
    return warnings;
}

}  // namespace morva::blocks
