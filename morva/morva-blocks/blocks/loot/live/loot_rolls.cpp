/*
 * Draws loot from weighted tables and hands it to players. roll_loot picks entries with
 * random_below, draws a count for each and merges the results through add_to_roll; give_loot
 * rolls, offers the items to the player, drops the rest and reports what arrived. All randomness
 * comes from the world's generator, so the number and order of draws must stay fixed for a seed to
 * reproduce its loot.
 */
#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/loot/reads/loot_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::blocks {

namespace {

// Enforces the LootRoll rules: an empty id, which stands for nothing, and counts below 1 are
// discarded, and a repeated item adds to its first pair.
void add_to_roll(LootRoll& roll, const std::string& item, std::int64_t count) {
    if (item.empty() || count <= 0) return;
    for (auto& [held, n] : roll) {
        if (held == item) {
            n += count;
            return;
        }
    }
    roll.emplace_back(item, count);
}

// Both ends are included: 2 to 4 gives a width of 3, so 0 to 2 is added to 2. A max below min
// gives width 1 and answers min, still at the cost of one draw.
std::int64_t count_between(world::World& world, std::int64_t min, std::int64_t max) {
    return min + random_below(world, std::max<std::int64_t>(1, max - min + 1));
}

}  // namespace

std::int64_t random_below(world::World& world, std::int64_t n) {
    const std::uint64_t z = world::next_random(world);
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them to a fraction from
    // 0 up to but not including 1.
    const double u = static_cast<double>(z >> 11) * 0x1.0p-53;
    const double scaled = u * static_cast<double>(n);
    std::int64_t k = 0;
    // Casting a double that is NaN or outside the int64 range is undefined in C++, so those cases
    // get fixed results before the cast.
    if (std::isnan(scaled)) {
        k = 0;
    } else if (scaled >= 0x1.0p63) {
        k = std::numeric_limits<std::int64_t>::max();
    } else if (scaled <= -0x1.0p63) {
        k = std::numeric_limits<std::int64_t>::min();
    } else {
        k = static_cast<std::int64_t>(scaled);
    }
    return std::min(k, n - 1);
}

LootRoll roll_loot(world::World& world, const LootTable& table) {
    LootRoll roll;
    std::int64_t total = 0;
    for (const LootEntry& entry : table.entries) total += entry.weight;
    // Without any weight there is nothing to pick, and an empty entry list has no back() to take;
    // the guaranteed items are still rolled.
    if (total > 0) {
        for (std::int64_t r = 0; r < table.rolls; ++r) {
            // Walks the entries, subtracting weights until the pick goes negative. With weights
            // 30, 50, 20 and 100, a pick of 85 becomes 55, then 5, then -15, and chooses the third
            // entry.
            std::int64_t pick = random_below(world, total);
            const LootEntry* chosen = &table.entries.back();
            for (const LootEntry& entry : table.entries) {
                pick -= entry.weight;
                if (pick < 0) {
                    chosen = &entry;
                    break;
                }
            }
            // The count is drawn before add_to_roll can discard an empty item, so drawing nothing
            // costs two steps as well.
            add_to_roll(roll, chosen->item, count_between(world, chosen->min, chosen->max));
        }
    }
    for (const ItemSpec& spec : table.guaranteed) {
        add_to_roll(roll, spec.id, count_between(world, spec.min, spec.max));
    }
    return roll;
}

std::vector<double> loot_odds(const LootTable& table) {
    std::int64_t total = 0;
    for (const LootEntry& entry : table.entries) total += entry.weight;
    std::vector<std::pair<std::string, std::int64_t>> per_item;
    for (const LootEntry& entry : table.entries) {
        auto held = std::find_if(per_item.begin(), per_item.end(),
                                 [&](const auto& p) { return p.first == entry.item; });
        if (held != per_item.end()) {
            held->second += entry.weight;
        } else {
            per_item.emplace_back(entry.item, entry.weight);
        }
    }
    std::vector<double> odds;
    for (const auto& [item, weight] : per_item) {
        // Multiplies before dividing, so whole-number products stay exact and only the division
        // rounds.
        odds.push_back(static_cast<double>(weight) * 100.0 / static_cast<double>(total));
    }
    return odds;
}

LootRoll give_loot(world::World& world, ScriptId player, std::string_view name,
                   const LootTable& table) {
    const LootRoll roll = roll_loot(world, table);
    LootRoll reached;
    LootRoll left;
    for (const auto& [item, count] : roll) {
        // The answer is how many were taken, so one item can end up partly in reached and partly
        // in left.
        const std::int64_t given = give_item(world, player, item, count);
        if (given > 0) reached.emplace_back(item, given);
        if (given < count) left.emplace_back(item, count - given);
    }
    const auto at = world::position_of(world, player);
    const LootContext* c = world::block_context<LootContext>(world);
    if (!left.empty() && at && c && c->spawn) {
        const DropResult drop = drop_as_pickups(world, c->spawn, left, {at->x, at->y - 0.6f, at->z},
                                                Value::entity(player));
        for (const auto& [item, count] : left) {
            const bool lost = std::any_of(drop.left.begin(), drop.left.end(),
                                          [&](const auto& p) { return p.first == item; });
            // Adds the dropped part to what the player already took: 1 kept and 1 on the ground
            // become 2.
            if (!lost) add_to_roll(reached, item, count);
        }
    }
    world::emit_event(world, &LootContext::given, LootGiven{player, std::string(name)});
    // What reached the player or the ground, in roll order.
    LootRoll ordered;
    // An item that went wholly to the ground joins reached late. If a is dropped and b fits,
    // reached holds b, a, and this loop restores a, b.
    for (const auto& [item, count] : roll) {
        for (const auto& [got, n] : reached) {
            if (got == item) ordered.emplace_back(item, n);
        }
    }
    return ordered;
}

std::vector<std::string> roll_texts(const LootRoll& roll) {
    std::vector<std::string> texts;
    texts.reserve(roll.size());
    for (const auto& [item, count] : roll) texts.push_back(fmt::format("{}:{}", item, count));
    return texts;
}

}  // namespace morva::blocks
