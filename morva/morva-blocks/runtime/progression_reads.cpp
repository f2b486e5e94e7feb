/*
 * Decides whether a player may use something behind an unlock, and if not, which text to show. An
 * unlock already held settles the matter; otherwise the level pairs in the progression settings
 * choose between a level to aim for and a plain "Locked".
 */
#include "morva/morva-blocks/runtime/progression_reads.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/progression/progression_records.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

const ValueList* progress_of(const world::World& world, world::ScriptId player) {
    auto kind = world::kind_of(world, &ProgressionContext::progress);
    return kind ? world::component_values(world, player, *kind) : nullptr;
}

bool has_unlocked(const world::World& world, world::ScriptId player, std::string_view unlock) {
    const ValueList* progress = progress_of(world, player);
    if (!progress) return false;
    for (const Value& id : field_of(*progress, &ProgressComponent::unlocked)) {
        if (const std::string* s = id.as_str(); s && *s == unlock) return true;
    }
    return false;
}

}  // namespace

// No value means allowed. An empty unlock name asks for nothing and passes, even for a player
// without progress.
std::optional<std::string> unlock_refusal(const world::World& world, world::ScriptId player,
                                          std::string_view unlock) {
    if (unlock.empty() || has_unlocked(world, player, unlock)) return std::nullopt;
    // The first pair with this id decides. With a pair of "dash" and 5, a player at level 3 or
    // without progress gets "Reach level 5". An unlock in no pair falls through to "Locked".
    if (const ProgressionContext* c = progression_context(world)) {
        for (const auto& [id, level] : c->settings.unlock_pairs) {
            if (id != unlock) continue;
            // A player already at the level who lacks the unlock (a full list) cannot reach it.
            const ValueList* progress = progress_of(world, player);
            if (progress && field_of(*progress, &ProgressComponent::level) >= level)
                return "Locked";
            return fmt::format("Reach level {}", level);
        }
    }
    return "Locked";
}

}  // namespace morva::blocks
