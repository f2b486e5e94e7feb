/*
 * Answers the pets block's script calls. Arguments are resolved first, the player before the pet,
 * kind or egg, and the first lookup that fails returns its error text before anything is changed.
 * `give` and `add_xp` edit a local collection that takes effect only through
 * `save_pet_collection`, and they announce the result after that save. Removing and equipping are
 * passed on to the collection operations. Settings and rows are looked up again on each call, so
 * no state is kept here between calls.
 */
#include "morva/morva-blocks/blocks/pets/live/pet_calls.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/pets/live/levels.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

using Args = std::span<const Value>;

// Only handed to scripts through `hatchSeconds`; no call here waits for it.
constexpr double hatch_seconds = 2.5;

// Resolves a kind id argument to its row. The error quotes the id as the script passed it, so a
// misspelt kind is easy to spot.
std::expected<const PetKind*, std::string> kind_arg(const world::World& world, Args args,
                                                    std::size_t at) {
    const std::string kind = arg_text(args, at);
    if (const PetKind* row = pet_kind_by_id(world, kind)) return row;
    return std::unexpected(
        fmt::format("no pet \"{}\"; add a [[pets]] row with id = \"{}\"", kind, kind));
}

// The egg counterpart of `kind_arg`, with the wording taken from `no_egg_text`.
std::expected<const Egg*, std::string> egg_arg(const world::World& world, Args args,
                                               std::size_t at) {
    const std::string egg = arg_text(args, at);
    if (const Egg* row = egg_by_id(world, egg)) return row;
    return std::unexpected(no_egg_text(egg));
}

// Keeps the order of `ids`, so scripts see pets in the order the collection holds them.
Value id_list(const std::vector<std::int64_t>& ids) {
    ValueList out;
    for (const std::int64_t id : ids) out.push_back(Value::integer(id));
    return Value::list(std::move(out));
}

// A call on one of the player's pets: the player, then the pet.
template <typename Fn>
BlockCallResult on_pet(const world::World& world, Args args, Fn&& answer) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // A missing or non-numeric pet argument reaches the lookup as id 0, because `whole_arg` never
    // fails; the lookup's own error is then the answer.
    const auto pet = pet_by_id(world, *player, whole_arg(args, 1));
    if (!pet) return std::unexpected(pet.error());
    return answer(*pet);
}

// A boolean operation on one of the player's pets (remove, equip, unequip).
template <bool (*Op)(world::World&, ScriptId, std::int64_t)>
BlockCallResult pet_operation(world::World& world, Args args) {
    // Only an unknown player is an error here. The pet is not looked up first as in `on_pet`, so
    // whatever `Op` reports about the id comes back as a plain boolean.
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(Op(world, *player, whole_arg(args, 1)));
}

// True means that the player and the egg were both found; it says nothing about what the player
// does with the offer.
BlockCallResult offer(world::World& world, Args args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto egg = egg_arg(world, args, 1);
    if (!egg) return std::unexpected(egg.error());
    offer_egg(world, *player, (*egg)->id);
    return Value::boolean(true);
}

// Adds one pet of the given kind and returns its new id. A full collection is not an error: it
// emits `refused` and returns no value, so a script has to handle an absent id.
BlockCallResult give(world::World& world, Args args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto kind = kind_arg(world, args, 1);
    if (!kind) return std::unexpected(kind.error());
    // A player who has no collection yet starts from an empty one, which the save below then
    // writes.
    PetCollection c = pet_collection_of(world, *player).value_or(PetCollection{});
    // The cast cannot wrap, since `read_pets_settings` keeps storage between 1 and 200. With
    // storage 50, a player holding 49 pets has room and one holding 50 does not.
    const bool room = c.pets.size() < static_cast<std::size_t>(pets_settings(world).storage);
    // `add_pet` is not tried without room, and it can also come back without an id; both cases end
    // in the same refusal.
    const auto id = room ? add_pet(c, (*kind)->id, false) : std::nullopt;
    if (!id) {
        world::emit_event(world, &PetsContext::refused, EggRefused{*player, "", "full"});
        return std::optional<Value>{};
    }
    // Saved before `given` is emitted, so the event never announces a pet that is not yet in the
    // saved collection. `c` is moved from here and must not be read afterwards.
    save_pet_collection(world, *player, std::move(c));
    world::emit_event(world, &PetsContext::given, PetGot{*player, *id, (*kind)->id});
    return Value::integer(*id);
}

// A player without a collection gets an empty list rather than an error.
BlockCallResult ids_of(const world::World& world, Args args, bool equipped) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const PetCollection c = pet_collection_of(world, *player).value_or(PetCollection{});
    if (equipped) return id_list(c.equipped);
    std::vector<std::int64_t> ids;
    for (const OwnedPet& pet : c.pets) ids.push_back(pet.id);
    return id_list(ids);
}

// Gives the full cost of the pet's present level, without subtracting experience already earned.
// With a maximum of 25, a pet at level 24 gets a cost, while one at 25 gets 0 because there is no
// next level.
BlockCallResult next_xp(world::World& world, Args args) {
    const PetsSettings& settings = pets_settings(world);
    return on_pet(world, args, [&](const OwnedPet& pet) -> BlockCallResult {
        const bool below = pet.level >= 1 && pet.level < settings.max_level;
        return Value::integer(below ? level_up_cost(pet.level, settings.base_xp) : 0);
    });
}

// Looks the stat up in the boosts stored with the collection. An unknown stat, or a player without
// a collection, gives 1, which changes nothing when used as a multiplier.
BlockCallResult boost(world::World& world, Args args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string stat = arg_text(args, 1);
    if (const auto c = pet_collection_of(world, *player)) {
        for (const auto& [name, value] : c->boosts) {
            if (name == stat) return Value::number(value);
        }
    }
    return Value::number(1);
}

// Adds experience to one pet at once and returns the level it ends at.
BlockCallResult add_xp(world::World& world, Args args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::int64_t id = whole_arg(args, 1);
    if (const auto pet = pet_by_id(world, *player, id); !pet) return std::unexpected(pet.error());
    // Pending experience goes in first, and the collection is fetched only after that. A copy
    // taken before the flush would write the older levels and experience back over it when saved.
    flush_pet_xp(world, *player);
    auto c = pet_collection_of(world, *player);
    if (!c) return std::unexpected(fmt::format("the player has no pet {}", id));
    // The level cap and base cost come from the same settings value, so the whole gain is worked
    // out under one set of rules.
    const PetsSettings& settings = pets_settings(world);
    const std::vector<std::int64_t> levels =
        apply_pet_xp(settings.max_level, settings.base_xp, c->pets, id, whole_arg(args, 2));
    // Read from the edited collection, so it is the level after the gain, and read now because the
    // save below moves the collection away.
    std::int64_t level = 1;
    for (const OwnedPet& pet : c->pets) {
        if (pet.id == id) {
            level = pet.level;
            break;
        }
    }
    // The save comes before the level-up events, so anything reacting to them finds the new levels
    // in place.
    save_pet_collection(world, *player, std::move(*c));
    emit_level_ups(world, *player, LevelUps{{id, levels}});
    return Value::integer(level);
}

// Serves both `kinds` and `chances`. Both walk the same `egg_chances` result for the egg, so entry
// i of one list belongs to entry i of the other.
BlockCallResult egg_kinds(world::World& world, Args args, bool chances) {
    const auto egg = egg_arg(world, args, 0);
    if (!egg) return std::unexpected(egg.error());
    ValueList out;
    for (const auto& [kind, chance] : egg_chances(world, (*egg)->loot)) {
        out.push_back(chances ? Value::number(chance) : Value::string(kind));
    }
    return Value::list(std::move(out));
}

// Only emits `opened` for the player; true means that the event went out, not that anything was
// shown.
BlockCallResult open(world::World& world, Args args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    world::emit_event(world, &PetsContext::opened, PetsPlayer{*player});
    return Value::boolean(true);
}

}  // namespace

// Integers are taken before floats so that large ids keep every digit. For example, 7 stays 7,
// -2.7 becomes -2, and a text or a missing argument becomes 0.
std::int64_t whole_arg(std::span<const Value> args, std::size_t at) {
    if (at >= args.size()) return 0;
    if (const std::int64_t* n = args[at].as_int()) return *n;
    if (const double* x = args[at].as_float()) {
        if (std::isnan(*x)) return 0;
        // As a double this limit rounds up to 2^63, one past the largest integer, so `>=` is
        // needed: converting that value or anything larger would be undefined behaviour.
        // Infinities are caught by these two checks as well.
        if (*x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
        if (*x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(std::trunc(*x));
    }
    return 0;
}

// The quoted names are what scripts call, so renaming one breaks the scripts that use it.
void bind_pet_calls(BlockBinder& b) {
    b.view("offer", offer);
    b.view("give", give);
    b.view("remove", pet_operation<remove_pet>);
    b.view("equip", pet_operation<equip_pet>);
    b.view("unequip", pet_operation<unequip_pet>);
    b.view("equipped", [](world::World& w, Args a) { return ids_of(w, a, true); });
    b.view("owned", [](world::World& w, Args a) { return ids_of(w, a, false); });
    // `kind`, `level` and `shiny` share `on_pet`, so they take the same arguments and fail with
    // the same errors.
    b.view("kind", [](world::World& w, Args a) {
        return on_pet(w, a,
                      [](const OwnedPet& p) -> BlockCallResult { return Value::string(p.kind); });
    });
    b.view("level", [](world::World& w, Args a) {
        return on_pet(w, a,
                      [](const OwnedPet& p) -> BlockCallResult { return Value::integer(p.level); });
    });
    b.view("shiny", [](world::World& w, Args a) {
        return on_pet(w, a,
                      [](const OwnedPet& p) -> BlockCallResult { return Value::boolean(p.shiny); });
    });
    b.view("nextXp", next_xp);
    b.view("boost", boost);
    b.view("addXp", add_xp);
    b.view("kinds", [](world::World& w, Args a) { return egg_kinds(w, a, false); });
    b.view("chances", [](world::World& w, Args a) { return egg_kinds(w, a, true); });
    b.view("slots", [](world::World& w, Args) -> BlockCallResult {
        return Value::integer(pets_settings(w).equip_slots);
    });
    b.view("shinyChance", [](world::World& w, Args) -> BlockCallResult {
        return Value::number(pets_settings(w).shiny_percent);
    });
    // The `kind...` calls take a kind id, not a pet id, and need no player, so they also work for
    // pets nobody owns.
    b.view("kindName", [](world::World& w, Args a) -> BlockCallResult {
        const auto kind = kind_arg(w, a, 0);
        if (!kind) return std::unexpected(kind.error());
        return Value::string((*kind)->name);
    });
    b.view("kindIcon", [](world::World& w, Args a) -> BlockCallResult {
        const auto kind = kind_arg(w, a, 0);
        if (!kind) return std::unexpected(kind.error());
        return Value::string((*kind)->icon);
    });
    b.view("kindRarity", [](world::World& w, Args a) -> BlockCallResult {
        const auto kind = kind_arg(w, a, 0);
        if (!kind) return std::unexpected(kind.error());
        return Value::enumeration((*kind)->rarity);
    });
    // Like the kind calls, these read the egg's row by its id and need neither a player nor a
    // stand.
    b.view("eggName", [](world::World& w, Args a) -> BlockCallResult {
        const auto egg = egg_arg(w, a, 0);
        if (!egg) return std::unexpected(egg.error());
        return Value::string((*egg)->name);
    });
    b.view("eggIcon", [](world::World& w, Args a) -> BlockCallResult {
        const auto egg = egg_arg(w, a, 0);
        if (!egg) return std::unexpected(egg.error());
        return Value::string((*egg)->icon);
    });
    b.view("hatchSeconds",
           [](world::World&, Args) -> BlockCallResult { return Value::number(hatch_seconds); });
    b.view("open", open);
    b.view("ui", [](world::World& w, Args) -> BlockCallResult {
        return Value::boolean(pets_settings(w).ui);
    });
}

}  // namespace morva::blocks
