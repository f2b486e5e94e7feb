#include "morva/morva-blocks/blocks/progression/live/perk_deal.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"
#include "morva/morva-blocks/blocks/progression/live/progress_record.h"
#include "morva/morva-blocks/blocks/progression/reads/progression_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

constexpr std::size_t cards_dealt = 3;

}  // namespace

std::span<const std::string> perk_ids(const world::World& world) {
    const ProgressionContext* c = progression_context(world);
    return c ? std::span<const std::string>(c->perk_ids) : std::span<const std::string>();
}

void refresh_offer(world::World& world, ScriptId player) {
    const ProgressionSettings& settings = world_progression_settings(world);
    const auto before = read_progress(world, player, settings.stats.size());
    if (!before || before->picks <= 0 || !before->offer.empty()) return;
    std::vector<std::string> candidates;
    for (const std::string& id : perk_ids(world)) {
        if (std::find(before->perks.begin(), before->perks.end(), id) == before->perks.end()) {
            candidates.push_back(id);
        }
    }
    ProgressRecord after = *before;
    if (candidates.size() >= 2) {
        std::vector<std::string> deal;
        while (deal.size() < cards_dealt && !candidates.empty()) {
            const auto at = static_cast<std::size_t>(
                random_below(world, static_cast<std::int64_t>(candidates.size())));
            deal.push_back(std::move(candidates[at]));
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        }
        after.offer = std::move(deal);
    } else {
        after.picks = 0;
    }
    (void)commit_progress(world, player, settings, *before, after);
}

}  // namespace morva::blocks
