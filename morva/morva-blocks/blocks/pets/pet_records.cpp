/*
 * Ties the fields of the pet components and event payloads to their names, types and limits. Each
 * `table()` builds its table on the first call, in a function-local static, and returns the same
 * reference from then on. The helpers at the top hold shared ranges, so a change to one reaches
 * all the fields that use it.
 */
#include "morva/morva-blocks/blocks/pets/pet_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Follows `most_pet_id`, so the records and the saved text share one upper limit for ids.
constexpr std::int64_t id_max = most_pet_id;

// Also used for levels, experience and equip ticks, so their items have the same range as ids, -1
// to 2147483647; `max_items` limits the list's length, not its values.
FieldType id_list(std::uint64_t max_items) { return list_of(integer(-1, id_max), max_items); }
FieldType pet_number() { return integer(0, id_max); }
FieldType seconds() { return number(0, 4294967296.0); }

}  // namespace

const FieldTable<PetCollectionRecord>& PetCollectionRecord::table() {
    using R = PetCollectionRecord;
    // Ids, kinds, levels, experience and shinies describe one pet at one index, so their limits of
    // 200 have to change together. The same holds for the two boost lists and their 16. `next`
    // stops at `id_max`, the last id a pet can have.
    static const auto table = field_table<R>(
        // Lists read item for item, as the collection always has: one item per pet side by
        // side, and an equipped id or equip tick of another kind as 0.
        parallel_field("ids", &R::ids, id_list(200)),
        parallel_field("kinds", &R::kinds, list_of(text(32), 200)),
        parallel_field("levels", &R::levels, id_list(200)),
        parallel_field("xps", &R::xps, id_list(200)),
        parallel_field("shinies", &R::shinies, list_of(boolean(), 200)),
        parallel_field("equipped", &R::equipped, id_list(8)),
        field("next", &R::next, integer(-1, id_max)),
        field("hatches", &R::hatches, integer(-1, id_max)),
        field("last", &R::last, integer(-1, id_max)), field("offer", &R::offer, text(32)),
        parallel_field("equip_ticks", &R::equip_ticks, id_list(2)),
        parallel_field("boost_names", &R::boost_names, list_of(text(32), 16)),
        parallel_field("boost_values", &R::boost_values, list_of(number(0, 1e12), 16)));
    return table;
}

const FieldTable<PetRecord>& PetRecord::table() {
    using R = PetRecord;
    // The limit on `kind` matches that of the items in the collection's `kinds` and of `PetGot`;
    // widen them together, so that a kind that fits one fits the others.
    static const auto table = field_table<R>(
        field("id", &R::id, pet_number()), field("kind", &R::kind, text(32)),
        field("owner", &R::owner, entity()), field("model", &R::model, text(64)),
        field("rarity", &R::rarity, integer(0, 4)), field("level", &R::level, integer(0, 1000)),
        field("shiny", &R::shiny, boolean()), field("slot", &R::slot, integer(0, 16)),
        field("target", &R::target, entity()), field("target_at", &R::target_at, seconds()),
        field("attack_at", &R::attack_at, seconds()));
    return table;
}

const FieldTable<EggStandRecord>& EggStandRecord::table() {
    static const auto table =
        field_table<EggStandRecord>(field("egg", &EggStandRecord::egg, text(32)));
    return table;
}

const FieldTable<EggOffered>& EggOffered::table() {
    using R = EggOffered;
    // The egg's text limit is the same 32 as in `EggStandRecord`, `EggRefused` and the
    // collection's `offer`.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("egg", &R::egg, text(32)));
    return table;
}

const FieldTable<PetGot>& PetGot::table() {
    using R = PetGot;
    // `give_pet` fills this with the new id in the receiver's collection, not the id the pet had
    // before.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("pet_id", &R::pet_id, pet_number()),
                                             field("kind", &R::kind, text(32)));
    return table;
}

const FieldTable<EggRefused>& EggRefused::table() {
    using R = EggRefused;
    // `reason` has a tighter limit than the ids; the longest reason listed for this record,
    // "loading", takes 7 of the 16.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("egg", &R::egg, text(32)),
                       field("reason", &R::reason, text(16)));
    return table;
}

const FieldTable<PetChanged>& PetChanged::table() {
    using R = PetChanged;
    // Carries no kind, and for a removal the event goes out after the save, so the id can no
    // longer be looked up in the collection.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("pet_id", &R::pet_id, pet_number()));
    return table;
}

const FieldTable<PetLeveledUp>& PetLeveledUp::table() {
    using R = PetLeveledUp;
    // The level starts at 1 here, while `PetRecord` accepts 0 as well; both end at 1000.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("pet_id", &R::pet_id, pet_number()),
                                             field("level", &R::level, integer(1, 1000)));
    return table;
}

const FieldTable<PetsPlayer>& PetsPlayer::table() {
    static const auto table =
        field_table<PetsPlayer>(field("player", &PetsPlayer::player, entity()));
    return table;
}

}  // namespace morva::blocks
