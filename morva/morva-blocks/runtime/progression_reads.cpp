#include "morva/morva-blocks/runtime/progression_reads.h"

#include <fmt/format.h>

#include "morva/morva-blocks/runtime/contexts/progression_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The `unlocked` field of the player's `Progress`.
constexpr std::size_t unlocked_field = 4;

const ValueList* progress_of(const world::World& world, world::ScriptId player) {
    auto kind = world::kind_of(world, &ProgressionContext::progress);
    return kind ? world::component_values(world, player, *kind) : nullptr;
}

bool has_unlocked(const world::World& world, world::ScriptId player, std::string_view unlock) {
    const ValueList* progress = progress_of(world, player);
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
    if (const ProgressionContext* c = progression_context(world)) {
        for (const auto& [id, level] : c->settings.unlock_pairs) {
            if (id != unlock) continue;
            // A player already at the level who lacks the unlock (a full list) cannot reach it.
            const ValueList* progress = progress_of(world, player);
            const std::int64_t* at =
                progress && !progress->empty() ? (*progress)[0].as_int() : nullptr;
            if (at && *at >= level) return "Locked";
            return fmt::format("Reach level {}", level);
        }
    }
    return "Locked";
}

}  // namespace morva::blocks
