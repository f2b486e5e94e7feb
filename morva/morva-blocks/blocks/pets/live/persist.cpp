#include "morva/morva-blocks/blocks/pets/live/persist.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/pets/live/follow.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/pets/live/levels.h"
#include "morva/morva-blocks/blocks/pets/live/stands.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

constexpr std::string_view collection_key = "pets.collection", equipped_key = "pets.equipped",
                           next_key = "pets.next";

// Writes the key unless the save already holds an equal value.
void write_key_if_changed(world::World& world, ScriptId player, std::string_view key, Value value) {
    const auto held = player_key(world, player, key);
    if (held && block_values_equal(*held, value)) return;
    set_player_key(world, player, key, std::move(value));
}

// Whether the pending experience takes the pet of that id, as the collection holds it, up a
// level (what `apply_pet_xp` would find), read in place.
bool reaches_a_level(std::span<const Value> collection, std::int64_t id, std::int64_t amount,
                     const PetsSettings& settings) {
    using R = PetCollectionRecord;
    const std::span<const Value> ids = field_of(collection, &R::ids);
    const auto owned = std::find_if(
        ids.begin(), ids.end(), [&](const Value& v) { return v.as_int() && *v.as_int() == id; });
    if (owned == ids.end()) return false;
    const auto at = static_cast<std::size_t>(owned - ids.begin());
    auto whole = [&](std::span<const Value> list, std::int64_t floor) {
        const std::int64_t* n = at < list.size() ? list[at].as_int() : nullptr;
        return std::max<std::int64_t>(n ? *n : floor, floor);
    };
    const std::int64_t level = whole(field_of(collection, &R::levels), 1);
    if (level >= settings.max_level) return false;
    std::int64_t xp = whole(field_of(collection, &R::xps), 0);
    if (__builtin_add_overflow(xp, std::max<std::int64_t>(amount, 0), &xp)) return true;
    return xp >= level_up_cost(level, settings.base_xp);
}

// Passive experience, once a second, gathered for each equipped pet and handed over at the
// half-minute or as soon as it makes a level.
void hand_out_xp(world::World& world, const PetsSettings& settings,
                 std::span<const ScriptId> players) {
    if (settings.xp_per_second == 0) return;
    const PetsContext* c = pets_context(world);
    const std::uint32_t hz = tick_rate(world);
    if (!c || world.tick % hz != 0) return;
    const std::uint64_t phase = world.tick % (30ull * hz);
    PendingPetXp& pending = pending_pet_xp(world);
    for (const ScriptId player : players) {
        const ValueList* held = world::component_values(world, player, c->collection);
        if (!held) continue;
        const std::span<const Value> equipped = field_of(*held, &PetCollectionRecord::equipped);
        if (equipped.empty()) {
            if (phase == 0) flush_pet_xp(world, player);
            continue;
        }
        auto& mine = pending.players[player];
        for (const Value& equipped_id : equipped) {
            std::int64_t& amount = mine[equipped_id.as_int() ? *equipped_id.as_int() : 0];
            if (__builtin_add_overflow(amount, settings.xp_per_second, &amount)) {
                amount = std::numeric_limits<std::int64_t>::max();
            }
        }
        const bool levels = std::any_of(mine.begin(), mine.end(), [&](const auto& entry) {
            return reaches_a_level(*held, entry.first, entry.second, settings);
        });
        if (phase == 0 || levels) flush_pet_xp(world, player);
    }
}

}  // namespace

void set_pets_loaded(world::World& world, ScriptId player, bool loaded) {
    PetsLoaded* set = world.store.resource_mut<PetsLoaded>();
    if (!set) {
        if (!loaded) return;
        world.store.insert_resource(PetsLoaded{});
        set = world.store.resource_mut<PetsLoaded>();
    }
    if (loaded) {
        set->players.insert(player);
    } else {
        set->players.erase(player);
    }
}

bool pets_loaded(const world::World& world, ScriptId player) {
    const PetsLoaded* set = world.store.resource<PetsLoaded>();
    return set && set->players.contains(player);
}

PetCollection load_saved_pets(const world::World& world, ScriptId player, PetCollection start) {
    const auto text = player_key(world, player, collection_key);
    if (!text || !text->as_str()) return start;
    const PetsSettings& settings = pets_settings(world);
    std::vector<OwnedPet> pets = collection_entries(*text->as_str());
    if (pets.size() > static_cast<std::size_t>(settings.storage)) {
        pets.resize(static_cast<std::size_t>(settings.storage));
    }
    std::int64_t highest = 0;
    for (OwnedPet& pet : pets) {
        pet.level = std::min(pet.level, settings.max_level);
        highest = std::max(highest, pet.id);
    }
    std::vector<std::int64_t> equipped;
    const auto saved_equipped = player_key(world, player, equipped_key);
    if (saved_equipped && saved_equipped->as_str()) {
        for (const std::int64_t id : equipped_ids(*saved_equipped->as_str())) {
            if (equipped.size() >= static_cast<std::size_t>(settings.equip_slots)) break;
            const bool owned = std::any_of(pets.begin(), pets.end(),
                                           [&](const OwnedPet& p) { return p.id == id; });
            // An id saved twice is equipped once.
            if (owned && std::find(equipped.begin(), equipped.end(), id) == equipped.end()) {
                equipped.push_back(id);
            }
        }
    }
    const auto next = player_key(world, player, next_key);
    const std::int64_t saved_next = next && next->as_int() ? *next->as_int() : 1;
    start.pets = std::move(pets);
    start.equipped = std::move(equipped);
    // Highest is at most `most_pet_id`, so one more never overflows.
    start.next = std::max(saved_next, highest + 1);
    return start;
}

void save_pet_collection(world::World& world, ScriptId player, PetCollection collection) {
    const PetsSettings& settings = pets_settings(world);
    collection.boosts = pet_boosts(collection, pet_kinds(world), settings.level_boost);
    write_pet_collection(world, player, collection);
    if (pets_loaded(world, player)) {
        write_key_if_changed(world, player, collection_key,
                             Value::string(pet_collection_text(collection.pets)));
        write_key_if_changed(world, player, equipped_key,
                             Value::string(fmt::format("{}", fmt::join(collection.equipped, ","))));
        write_key_if_changed(world, player, next_key, Value::integer(collection.next));
    }
    sync_player_pets(world, player);
}

void run_pets_system(world::World& world) {
    const PetsSettings& settings = pets_settings(world);
    const HeldPetsScratch held(pets_scratch(world));
    std::vector<ScriptId>& players = held->players;
    world::joined_player_ids_into(world, players);
    const PetsContext* c = pets_context(world);
    if (!c) return;
    for (const ScriptId player : players) {
        // Only a player without a collection, or one whose save just came, is read whole.
        if (!world::component_values(world, player, c->collection))
            write_pet_collection(world, player, PetCollection{});
        const SaveStore* store = save_store(world);
        if (pets_loaded(world, player) || !store || !store->players.contains(player)) continue;
        PetCollection loaded = load_saved_pets(
            world, player, pet_collection_of(world, player).value_or(PetCollection{}));
        set_pets_loaded(world, player, true);
        save_pet_collection(world, player, std::move(loaded));
        world::emit_event(world, &PetsContext::loaded, PetsPlayer{player});
    }
    for (const ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::pet_egg) continue;
        if (const auto egg = aimed_egg(world, player)) offer_egg(world, player, egg->id);
    }
    hand_out_xp(world, settings, players);
}

void pets_on_player_left(world::World& world, ScriptId player) {
    flush_pet_xp(world, player);
    if (pets_loaded(world, player)) set_pets_loaded(world, player, false);
}

}  // namespace morva::blocks
