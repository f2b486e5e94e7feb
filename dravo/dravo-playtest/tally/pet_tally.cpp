/*
 * Folds pets events into counts per egg and later prints them beside the declared odds. A hatch is
 * credited to the egg last offered to the same player, so events must be folded in the order they
 * happened. The odds are stored with the first offer of an egg, which lets pet_lines work from the
 * tally alone.
 */
#include "dravo/dravo-playtest/tally/pet_tally.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"

namespace dravo::playtest {

void tally_pet_events(PetTally& tally, const morva::world::World& world,
                      const std::vector<morva::blocks::BlockEvent>& events) {
    using morva::blocks::EggOffered;
    using morva::blocks::PetGot;
    using morva::schema::Value;
    using morva::schema::values_equal;
    // Payloads of another shape than the event's record are not counted.
    auto shaped = [](const auto& table, const morva::blocks::BlockEvent& e) {
        // Compares only the number of values, not their types.
        return e.payload.size() == table.size();
    };
    const morva::blocks::PetsContext* pets = morva::blocks::pets_context(world);
    if (!pets) return;
    for (const auto& e : events) {
        if (pets->leveled_up.matches(e)) {
            ++tally.level_ups;
        } else if (pets->equipped.matches(e)) {
            ++tally.equips;
        } else if (pets->offered.matches(e) && shaped(EggOffered::table(), e)) {
            const std::string egg(morva::blocks::field_of(e.payload, &EggOffered::egg));
            // An offer without an egg name is passed over, and the player's earlier offer stays in
            // force.
            if (egg.empty()) continue;
            const Value player =
                Value::entity(morva::blocks::field_of(e.payload, &EggOffered::player));
            // Removing the old entry first keeps one per player: after offers of A and then B, a
            // hatch counts for B.
            std::erase_if(tally.eggs_offered,
                          [&](const auto& entry) { return values_equal(entry.first, player); });
            tally.eggs_offered.emplace_back(player, egg);
            if (!tally.egg_odds.contains(egg))
                tally.egg_odds.emplace(egg, morva::blocks::egg_odds_for(world, egg));
        } else if (pets->hatched.matches(e) && shaped(PetGot::table(), e)) {
            const std::string_view kind = morva::blocks::field_of(e.payload, &PetGot::kind);
            if (kind.empty()) continue;
            const Value player = Value::entity(morva::blocks::field_of(e.payload, &PetGot::player));
            const auto offered = std::ranges::find_if(tally.eggs_offered, [&](const auto& entry) {
                return values_equal(entry.first, player);
            });
            // A hatch with no earlier offer goes under "?". The offer isn't used up, so several
            // hatches can follow one offer.
            const std::string egg = offered == tally.eggs_offered.end() ? "?" : offered->second;
            ++tally.hatches[egg][std::string(kind)];
        }
    }
}

std::vector<std::string> pet_lines(const PetTally& tally) {
    std::uint64_t total = 0;
    for (const auto& [egg, kinds] : tally.hatches)
        for (const auto& [kind, n] : kinds) total += n;
    std::vector<std::string> lines;
    // Level-ups alone give no lines: 0 hatches, 0 equips and 3 level-ups return an empty list.
    if (total == 0 && tally.equips == 0) return lines;
    lines.push_back(
        fmt::format("{} hatches, {} equips, {} level-ups", total, tally.equips, tally.level_ups));
    // Only eggs with a hatch get a line, in name order, as the map is sorted.
    for (const auto& [egg, kinds] : tally.hatches) {
        std::uint64_t egg_total = 0;
        for (const auto& [kind, n] : kinds) egg_total += n;
        std::vector<std::string> entries;
        const auto odds = tally.egg_odds.find(egg);
        const auto* listed = odds == tally.egg_odds.end() ? nullptr : &odds->second;
        if (listed) {
            // Declared kinds come first, in the order of the odds, and show 0 if they never
            // hatched. With odds cat 70 and dog 30 and hatches cat 3 and fox 1, the entries are
            // "cat 3 (70%), dog 0 (30%), fox 1 (not in the odds)".
            for (const auto& [kind, chance] : *listed) {
                const auto n = kinds.find(kind);
                entries.push_back(fmt::format("{} {} ({:.0f}%)", kind,
                                              n == kinds.end() ? 0u : n->second, chance));
            }
        }
        // With no odds stored, or an empty list of them, every hatched kind is marked here.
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
