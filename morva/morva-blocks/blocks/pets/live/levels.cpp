/*
 * Turns pet experience into levels and moves waiting experience into the collections. Earnings
 * gather per player in the world's `PendingPetXp`; a flush first tries `save_pet_xp_in_place` and,
 * when that declines, rebuilds and saves the whole collection and emits the level-ups itself. Both
 * routes count levels with `add_pet_xp`, so a change to the curve or the loop reaches both.
 */
#include "morva/morva-blocks/blocks/pets/live/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t most_cost = 1000000000000;

}  // namespace

// At `base_xp` 100, level 1 costs 100, level 2 costs 283 (282.84 rounded) and level 4 costs 800.
std::int64_t level_up_cost(std::int64_t level, std::int64_t base_xp) {
    // The cost of 0 lets `add_pet_xp` lift a pet from below level 1 without taking experience.
    if (level < 1) return 0;
    const double cost =
        std::round(std::pow(static_cast<double>(level), 1.5) * static_cast<double>(base_xp));
    std::int64_t whole = 0;
    // Casting NaN or a double outside the integer's range is undefined, so those cases are caught
    // first; 9.2e18 lies just under the largest 64-bit value.
    if (std::isnan(cost)) {
        whole = 0;
    } else if (cost >= 9.2e18) {
        whole = std::numeric_limits<std::int64_t>::max();
    } else if (cost <= -9.2e18) {
        whole = std::numeric_limits<std::int64_t>::min();
    } else {
        whole = static_cast<std::int64_t>(cost);
    }
    // The floor of 1 also covers a `base_xp` of 0 or less; at cost 0 a pet would run up to the
    // highest level on no experience.
    return std::clamp<std::int64_t>(whole, 1, most_cost);
}

// With `base_xp` 100 and a high enough `max_level`, level 1 with 50 experience and 400 more has
// 450: 100 goes for level 2, 283 for level 3, and the 67 left fall short of 520.
void add_pet_xp(std::int64_t max_level, std::int64_t base_xp, std::int64_t& level, std::int64_t& xp,
                std::int64_t amount) {
    if (level >= max_level) {
        xp = 0;
        return;
    }
    // On overflow the builtin still stores the wrapped sum, so it must be replaced. The amount is
    // never negative here, so the sum can only pass the upper end.
    if (__builtin_add_overflow(xp, std::max<std::int64_t>(amount, 0), &xp)) {
        xp = std::numeric_limits<std::int64_t>::max();
    }
    while (true) {
        const std::int64_t cost = level_up_cost(level, base_xp);
        if (xp < cost) break;
        xp -= cost;
        ++level;
        // What is left over on reaching the highest level is dropped.
        if (level >= max_level) {
            xp = 0;
            break;
        }
    }
}

std::vector<std::int64_t> apply_pet_xp(std::int64_t max_level, std::int64_t base_xp,
                                       std::vector<OwnedPet>& pets, std::int64_t pet_id,
                                       std::int64_t amount) {
    std::vector<std::int64_t> reached;
    const auto pet =
        std::find_if(pets.begin(), pets.end(), [&](const OwnedPet& p) { return p.id == pet_id; });
    if (pet == pets.end()) return reached;
    // Noted first, because the next call changes the pet's level in place. From 3 to 5, the answer
    // is 4 and 5.
    const std::int64_t from = pet->level;
    add_pet_xp(max_level, base_xp, pet->level, pet->xp, amount);
    for (std::int64_t level = from + 1; level <= pet->level; ++level) reached.push_back(level);
    return reached;
}

// Keeps the list sorted, which both binary searches depend on: asking for 5 among 2 and 7 inserts
// it between them. The reference holds only until the next insertion, which may move the entries.
std::int64_t& pending_amount(PendingAmounts& amounts, std::int64_t pet_id) {
    const auto at =
        std::lower_bound(amounts.begin(), amounts.end(), pet_id,
                         [](const auto& entry, std::int64_t id) { return entry.first < id; });
    if (at != amounts.end() && at->first == pet_id) return at->second;
    return amounts.emplace(at, pet_id, 0)->second;
}

std::int64_t pending_amount_of(const PendingAmounts& amounts, std::int64_t pet_id) {
    const auto at =
        std::lower_bound(amounts.begin(), amounts.end(), pet_id,
                         [](const auto& entry, std::int64_t id) { return entry.first < id; });
    return at != amounts.end() && at->first == pet_id ? at->second : 0;
}

// A pet no longer owned still gets its pair, with no levels in it.
LevelUps apply_pending_xp(const PetsSettings& settings, PetCollection& collection,
                          std::span<const std::pair<std::int64_t, std::int64_t>> pending) {
    LevelUps ups;
    for (const auto& [id, amount] : pending) {
        ups.emplace_back(
            id, apply_pet_xp(settings.max_level, settings.base_xp, collection.pets, id, amount));
    }
    return ups;
}

void emit_level_ups(world::World& world, ScriptId player, const LevelUps& ups) {
    for (const auto& [id, levels] : ups) {
        for (const std::int64_t level : levels) {
            world::emit_event(world, &PetsContext::leveled_up, PetLeveledUp{player, id, level});
        }
    }
}

PendingPetXp& pending_pet_xp(world::World& world) {
    if (PendingPetXp* pending = world.store.resource_mut<PendingPetXp>()) return *pending;
    world.store.insert_resource(PendingPetXp{});
    return *world.store.resource_mut<PendingPetXp>();
}

void flush_pet_xp(world::World& world, ScriptId player) {
    PendingPetXp* pending = world.store.resource_mut<PendingPetXp>();
    // Looked up without creating it, so a flush with nothing earned leaves the store alone.
    if (!pending) return;
    const auto entry = pending->players.find(player);
    if (entry == pending->players.end() || entry->second.empty()) return;
    // The entry is emptied, its room kept (found again, as the save runs other code); the
    // whole save works on a copy, emptied first, since it runs other blocks' code.
    if (save_pet_xp_in_place(world, player, entry->second)) {
        if (PendingPetXp* after = world.store.resource_mut<PendingPetXp>()) {
            const auto kept = after->players.find(player);
            if (kept != after->players.end()) kept->second.clear();
        }
        return;
    }
    PendingAmounts& held = entry->second;
    const PendingAmounts amounts = held;
    // A flush started from within the save below finds the entry empty and can't add the same
    // experience twice.
    held.clear();
    auto collection = pet_collection_of(world, player);
    if (!collection) return;
    const LevelUps ups = apply_pending_xp(pets_settings(world), *collection, amounts);
    // Saved before the events, so whoever handles `leveled_up` reads the new level.
    save_pet_collection(world, player, std::move(*collection));
    emit_level_ups(world, player, ups);
}

void flush_all_pet_xp(world::World& world) {
    const PendingPetXp* pending = world.store.resource<PendingPetXp>();
    if (!pending) return;
    // The ids are copied out first, since a flush runs other code that may change the map during
    // the walk.
    std::vector<ScriptId> players;
    for (const auto& entry : pending->players) players.push_back(entry.first);
    for (const ScriptId player : players) flush_pet_xp(world, player);
}

}  // namespace morva::blocks
