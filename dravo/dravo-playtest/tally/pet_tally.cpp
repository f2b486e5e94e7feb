#include "dravo/dravo-playtest/tally/pet_tally.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"

namespace dravo::playtest {

void tally_pet_events(PetTally& tally, const morva::world::World& world,
                      const std::vector<morva::blocks::BlockEvent>& events) {
    using morva::schema::values_equal;
    for (const auto& e : events) {
        if (e.block != "pets") continue;
        if (e.event == "LeveledUp") {
            ++tally.level_ups;
        } else if (e.event == "Equipped") {
            ++tally.equips;
        } else if (e.event == "Offered" && e.payload.size() == 2 && e.payload[1].as_str()) {
            const std::string egg = *e.payload[1].as_str();
            std::erase_if(tally.eggs_offered,
                          [&](const auto& entry) { return values_equal(entry.first, e.payload[0]); });
            tally.eggs_offered.emplace_back(e.payload[0], egg);
            if (!tally.egg_odds.contains(egg))
                tally.egg_odds.emplace(egg, morva::blocks::egg_odds_for(world, egg));
        } else if (e.event == "Hatched" && e.payload.size() == 3 && e.payload[2].as_str()) {
            const auto offered = std::ranges::find_if(tally.eggs_offered, [&](const auto& entry) {
                return values_equal(entry.first, e.payload[0]);
            });
            const std::string egg = offered == tally.eggs_offered.end() ? "?" : offered->second;
            ++tally.hatches[egg][*e.payload[2].as_str()];
        }
    }
}

std::vector<std::string> pet_lines(const PetTally& tally) {
    std::uint64_t total = 0;
    for (const auto& [egg, kinds] : tally.hatches)
        for (const auto& [kind, n] : kinds) total += n;
    std::vector<std::string> lines;
    if (total == 0 && tally.equips == 0) return lines;
    lines.push_back(
        fmt::format("{} hatches, {} equips, {} level-ups", total, tally.equips, tally.level_ups));
    for (const auto& [egg, kinds] : tally.hatches) {
        std::uint64_t egg_total = 0;
        for (const auto& [kind, n] : kinds) egg_total += n;
        std::vector<std::string> entries;
        const auto odds = tally.egg_odds.find(egg);
        const auto* listed = odds == tally.egg_odds.end() ? nullptr : &odds->second;
        if (listed) {
            for (const auto& [kind, chance] : *listed) {
                const auto n = kinds.find(kind);
                entries.push_back(fmt::format("{} {} ({:.0f}%)", kind,
                                              n == kinds.end() ? 0u : n->second, chance));
            }
        }
        for (const auto& [kind, n] : kinds) {
            const bool named = listed && std::ranges::any_of(*listed, [&](const auto& entry) {
                                   return entry.first == kind;
                               });
            if (!named) entries.push_back(fmt::format("{} {} (not in the odds)", kind, n));
        }
        // Egg and kind names come from the game: none may forge a line of the report.
        lines.push_back(base::escape_controls(
            fmt::format("{} {} hatches: {}", egg, egg_total, fmt::join(entries, ", "))));
    }
    return lines;
}

}  // namespace dravo::playtest
