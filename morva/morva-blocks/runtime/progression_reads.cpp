#include "morva/morva-blocks/runtime/progression_reads.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The `unlocked` field of the player's `Progress`.
constexpr std::size_t unlocked_field = 4;

bool has_unlocked(const world::World& world, world::ScriptId player, std::string_view unlock) {
    auto kind = world::component_by_name(world.registry, "Progress");
    const ValueList* progress = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!progress || progress->size() <= unlocked_field) return false;
    const ValueList* ids = (*progress)[unlocked_field].as_list();
    if (!ids) return false;
    for (const Value& id : *ids) {
        if (const std::string* s = id.as_str(); s && *s == unlock) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> unlock_refusal(const world::World& world, world::ScriptId player,
                                          std::string_view unlock) {
    if (unlock.empty() || has_unlocked(world, player, unlock)) return std::nullopt;
    if (world::uses_block(world.registry, "progression")) {
        const ProgressionSettings settings =
            progression_settings(world::block_settings(world, "progression"));
        for (const auto& [id, level] : settings.unlock_pairs) {
            if (id == unlock) return fmt::format("Reach level {}", level);
        }
    }
    return "Locked";
}

}  // namespace morva::blocks
