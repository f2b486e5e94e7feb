#include "morva/morva-blocks/blocks/pets/live/persist.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <ranges>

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

// Writes the text under the key unless the save already holds it, into the text held there.
void write_text_if_changed(world::World& world, ScriptId player, std::string_view key,
                           std::string_view text) {
    const Value* held = find_player_key(world, player, key);
    if (held && held->as_str() && *held->as_str() == text) return;
    set_player_key_text(world, player, key, text);
}

// One pet's experience as a save of pending experience leaves it: its place in the collection,
// id, the level it had and the level and experience it gets.
struct PetXpChange {
    std::size_t at = 0;
    std::int64_t id = 0, from = 1, level = 1, xp = 0;
};

// The room a world keeps for saves of experience: the save keys' texts, the boosts as the
// kinds' rows give them and the pets' changes, reused by every save; a save that starts while
// another holds it (from code the first one ran) takes the whole save.
struct PetsSaveRoom {
    std::string collection_text, equipped_text;
    std::vector<std::pair<std::string_view, double>> boosts;
    std::vector<PetXpChange> changes;
    bool busy = false;
};

// The boosts the boost rule gives the equipped pets of the collection's values, as `pet_boosts`
// reads them, each pet at the level `level_at` gives for its place; the values are known to be
// as a whole write leaves them (`as_written` but for the boosts).
template <typename LevelAt>
void rule_boosts(std::span<const Value> held, const PetsSettings& settings,
                 std::span<const PetKind> kinds, PetsSaveRoom& room, const LevelAt& level_at) {
    using R = PetCollectionRecord;
    const std::span<const Value> ids = field_of(held, &R::ids),
                                 pet_kinds = field_of(held, &R::kinds);
    room.boosts.clear();
    for (const Value& equipped : field_of(held, &R::equipped)) {
        const std::int64_t id = equipped.as_int() ? *equipped.as_int() : 0;
        const auto pet =
            std::find_if(ids.begin(), ids.end(), [&](const Value& v) { return *v.as_int() == id; });
        if (pet == ids.end()) continue;
        const auto at = static_cast<std::size_t>(pet - ids.begin());
        const std::string& kind_id = *pet_kinds[at].as_str();
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&](const PetKind& k) { return k.id == kind_id; });
        if (kind == kinds.end()) continue;
        add_pet_boosts(room.boosts, *kind, level_at(at), settings.level_boost);
    }
}

// Whether the collection's values are as a whole write of the collection leaves them: one item
// per pet in every per-pet list, at most the record's 200 pets, levels of at least 1, experience
// of at least 0, `next` as the repair rules read it and the boosts the boost rule gives the
// equipped pets. Only then does a write of its experience alone leave what the whole write
// would.
bool as_written(std::span<const Value> held, const PetsSettings& settings,
                std::span<const PetKind> kinds, PetsSaveRoom& room) {
    using R = PetCollectionRecord;
    const std::span<const Value> ids = field_of(held, &R::ids),
                                 pet_kinds = field_of(held, &R::kinds),
                                 levels = field_of(held, &R::levels), xps = field_of(held, &R::xps),
                                 shinies = field_of(held, &R::shinies);
    const std::size_t n = ids.size();
    if (n > 200 || pet_kinds.size() != n || levels.size() != n || xps.size() != n ||
        shinies.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!ids[i].as_int() || !pet_kinds[i].as_str() || !shinies[i].as_bool()) return false;
        if (!levels[i].as_int() || *levels[i].as_int() < 1) return false;
        if (!xps[i].as_int() || *xps[i].as_int() < 0) return false;
    }
    const std::int64_t next = field_of(held, &R::next);
    if (next < 2 && next != 1) return false;
    rule_boosts(held, settings, kinds, room, [&](std::size_t at) { return *levels[at].as_int(); });
    const std::span<const Value> names = field_of(held, &R::boost_names),
                                 values = field_of(held, &R::boost_values);
    const std::size_t boosts = std::min<std::size_t>(room.boosts.size(), 16);
    if (names.size() != boosts || values.size() != boosts) return false;
    for (std::size_t i = 0; i < boosts; ++i) {
        const std::string* name = names[i].as_str();
        const double* value = values[i].as_float();
        if (!name || *name != room.boosts[i].first || !value || *value != room.boosts[i].second)
            return false;
    }
    return true;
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
        PendingAmounts& mine = pending.players[player];
        for (const Value& equipped_id : equipped) {
            std::int64_t& amount =
                pending_amount(mine, equipped_id.as_int() ? *equipped_id.as_int() : 0);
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

bool save_pet_xp_in_place(world::World& world, ScriptId player,
                          std::span<const std::pair<std::int64_t, std::int64_t>> amounts) {
    using R = PetCollectionRecord;
    PetsSaveRoom& room = world.store.resource_or_insert<PetsSaveRoom>();
    if (room.busy) return false;
    const PetsContext* c = pets_context(world);
    const ValueList* held = c ? world::component_values(world, player, c->collection) : nullptr;
    if (!held) return true;
    const PetsSettings& settings = pets_settings(world);
    const std::span<const PetKind> kinds = pet_kinds(world);
    if (!as_written(*held, settings, kinds, room)) return false;
    // What each pending amount makes of its pet, as `apply_pet_xp` finds it: the first pet of
    // the id, nothing for an id the collection lacks, experience 0 at the highest level.
    const std::span<const Value> ids = field_of(*held, &R::ids),
                                 levels = field_of(*held, &R::levels),
                                 xps = field_of(*held, &R::xps);
    room.changes.clear();
    bool leveled = false;
    for (const auto& [id, amount] : amounts) {
        const auto pet =
            std::find_if(ids.begin(), ids.end(), [&](const Value& v) { return *v.as_int() == id; });
        if (pet == ids.end()) continue;
        PetXpChange change;
        change.at = static_cast<std::size_t>(pet - ids.begin());
        change.id = id;
        change.from = change.level = *levels[change.at].as_int();
        change.xp = *xps[change.at].as_int();
        add_pet_xp(settings.max_level, settings.base_xp, change.level, change.xp, amount);
        // Experience past what the component holds takes the whole save.
        if (change.xp > most_pet_id) return false;
        leveled = leveled || change.level != change.from;
        room.changes.push_back(change);
    }
    // A level grows the equipped pets' boosts: the rule's boosts at the new levels, taken in
    // place only as the component holds them.
    const std::size_t boost_count = std::min<std::size_t>(room.boosts.size(), 16);
    if (leveled) {
        rule_boosts(*held, settings, kinds, room, [&](std::size_t at) {
            for (const PetXpChange& change : room.changes)
                if (change.at == at) return change.level;
            return *levels[at].as_int();
        });
        if (room.boosts.size() < boost_count) return false;
        for (std::size_t i = 0; i < boost_count; ++i) {
            const double value = room.boosts[i].second;
            if (!(value >= 0 && value <= 1e12)) return false;
        }
    }
    // The component's levels, experience and boosts, in place (stamped changed, as a whole write
    // stamps it).
    ValueList* values = world::component_values_mut(world, player, c->collection);
    const auto list_at = [&](auto member) -> ValueList* {
        const auto at = table_of<R>().position_of(member);
        return values && at && *at < values->size() ? (*values)[*at].as_list() : nullptr;
    };
    ValueList* const levels_held = list_at(&R::levels);
    ValueList* const xps_held = list_at(&R::xps);
    ValueList* const boosts_held = list_at(&R::boost_values);
    if (!levels_held || !xps_held || !boosts_held) return false;
    for (const PetXpChange& change : room.changes) {
        (*levels_held)[change.at] = Value::integer(change.level);
        (*xps_held)[change.at] = Value::integer(change.xp);
    }
    if (leveled) {
        for (std::size_t i = 0; i < boost_count; ++i)
            (*boosts_held)[i] = Value::number(room.boosts[i].second);
    }
    if (pets_loaded(world, player)) {
        const std::span<const Value> all_ids = field_of(*values, &R::ids),
                                     pet_kinds = field_of(*values, &R::kinds),
                                     shinies = field_of(*values, &R::shinies);
        room.collection_text.clear();
        for (std::size_t i = 0; i < all_ids.size(); ++i) {
            append_pet_entry(room.collection_text, *all_ids[i].as_int(), *pet_kinds[i].as_str(),
                             *(*levels_held)[i].as_int(), *(*xps_held)[i].as_int(),
                             *shinies[i].as_bool());
        }
        write_text_if_changed(world, player, collection_key, room.collection_text);
        room.equipped_text.clear();
        fmt::format_to(
            std::back_inserter(room.equipped_text), "{}",
            fmt::join(field_of(*values, &R::equipped) | std::views::transform([](const Value& v) {
                          return v.as_int() ? *v.as_int() : 0;
                      }),
                      ","));
        write_text_if_changed(world, player, equipped_key, room.equipped_text);
        write_key_if_changed(world, player, next_key, Value::integer(field_of(*values, &R::next)));
    }
    // The pets are brought in line and the levels raised after, as the whole save does; the
    // changes stay the room's while the sync runs other code.
    struct Hold {
        PetsSaveRoom& room;
        ~Hold() { room.busy = false; }
    } hold{room};
    room.busy = true;
    sync_player_pets(world, player);
    for (const PetXpChange& change : room.changes) {
        for (std::int64_t level = change.from + 1; level <= change.level; ++level)
            world::emit_event(world, &PetsContext::leveled_up,
                              PetLeveledUp{player, change.id, level});
    }
    return true;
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
    if (PendingPetXp* pending = world.store.resource_mut<PendingPetXp>())
        pending->players.erase(player);
    if (pets_loaded(world, player)) set_pets_loaded(world, player, false);
}

}  // namespace morva::blocks
