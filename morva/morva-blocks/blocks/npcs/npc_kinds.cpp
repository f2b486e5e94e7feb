#include "morva/morva-blocks/blocks/npcs/npc_kinds.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <iterator>

#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

std::vector<std::string> texts_of(const ValueList& list) {
    const Value listed = Value::list(list);
    return list_texts(&listed);
}

}  // namespace

std::optional<std::size_t> npc_outfit(std::string_view name) {
    for (std::size_t i = 0; i < std::size(npc_outfit_presets); ++i) {
        if (npc_outfit_presets[i] == name) return i;
    }
    return std::nullopt;
}

void check_npc_kinds(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                     Issues&, Issues& warnings) {
    const BlockConfig* npcs = find_config(configs, "npcs");
    if (!npcs) return;
    const std::string settings_path = fmt::format("{}: blocks.npcs.settings", manifest_name);
    const NpcsSettings settings = npcs_settings_table().read(npcs->settings);
    const std::vector<std::string> outfits = texts_of(settings.outfits);
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        if (outfits[i].empty() || npc_outfit(outfits[i])) continue;
        warnings.push_back(
            {fmt::format("{}.outfits[{}]", settings_path, i),
             fmt::format("no outfit preset \"{}\"; it spawns as the default Zib ({})", outfits[i],
                         fmt::join(npc_outfit_presets, ", "))});
    }
    const BlockConfig* weapons = find_config(configs, "weapons");
    const std::vector<std::string> names =
        weapons ? texts_of(weapons_settings_table().read(weapons->settings).weapons)
                : std::vector<std::string>{};
    const std::vector<std::string> kinds_weapons = texts_of(settings.weapons);
    for (std::size_t i = 0; i < kinds_weapons.size(); ++i) {
        const std::string& weapon = kinds_weapons[i];
        if (weapon.empty()) continue;
        const std::string path = fmt::format("{}.weapons[{}]", settings_path, i);
        if (!weapons) {
            warnings.push_back(
                {path, fmt::format("weapon \"{}\" needs the weapons block; add [blocks.weapons]",
                                   weapon)});
        } else if (!holds_text(names, weapon)) {
            warnings.push_back(
                {path, fmt::format("the weapons block lists no \"{}\" ({}); this kind spawns "
                                   "unarmed",
                                   weapon, fmt::join(names, ", "))});
        }
    }
}

}  // namespace morva::blocks
