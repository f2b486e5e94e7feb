/*
 * Describes the columns of the rpg tables and the parameters of its events by tying each name to a
 * struct member and a value type with its bounds. Each table() builds its description on the first
 * call and afterwards returns a reference to the same object, which stays valid while the program
 * runs. Row and entry records that hold other records fetch the inner description through the
 * inner table(), so inner ones are built on demand and no call order is needed. Values travel as
 * plain lists without names, so the order of the fields here is the order in which a record's
 * values are laid out and read. The types bound single values; rules that span rows or tables are
 * left to the checks in rpg_checks.cpp.
 */
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The upper bound is shared, and the caller picks the lower one: the hp of heroes and enemies
// passes 1, the other stats and the growth values pass 0.
FieldType stat(std::int64_t least) { return integer(least, 99999); }
// Bounds the length alone. The allowed characters are tested by the row checks, and for the ids of
// rows only; display names use this type too and may hold other characters.
FieldType id_text() { return text(32); }
FieldType ids() { return list_of(text(32), 16); }
// Nests R's fields as a column type. It calls R::table() while the outer table is being built, so
// records must not nest in a circle: that would re-enter a static still being initialised, which
// is undefined behaviour.
template <typename R>
FieldType record_of() {
    return FieldType::record(R::table().fields());
}

}  // namespace

// Growth may be 0 but not negative, so the declared ranges leave no way to write a stat that
// shrinks with levels.
const FieldTable<HeroGrowth>& HeroGrowth::table() {
    using R = HeroGrowth;
    // A function-local static is built once, even when several threads make the first call
    // together.
    static const auto table =
        field_table<R>(field("hp", &R::hp, stat(0)), field("mp", &R::mp, stat(0)),
                       field("atk", &R::atk, stat(0)), field("def", &R::def, stat(0)),
                       field("mag", &R::mag, stat(0)), field("spd", &R::spd, stat(0)));
    return table;
}

// The level has the same bounds as a hero's own level. The skill is matched in check_rpg_tables
// against the skills rows and the two built-in names.
const FieldTable<HeroLearn>& HeroLearn::table() {
    static const auto table =
        field_table<HeroLearn>(field("level", &HeroLearn::level, integer(1, 99)),
                               field("skill", &HeroLearn::skill, id_text()));
    return table;
}

const FieldTable<HeroEquip>& HeroEquip::table() {
    using R = HeroEquip;
    static const auto table =
        field_table<R>(field("weapon", &R::weapon, id_text()), field("armor", &R::armor, id_text()),
                       field("accessory", &R::accessory, id_text()));
    return table;
}

// growth and equip each hold one record, while skills holds a list of up to 32, so a reader goes
// through one more level of lists for skills. The curve starts at 0.1, which keeps 0 and negative
// values out; its default is 1.
const FieldTable<HeroRowRecord>& HeroRowRecord::table() {
    using R = HeroRowRecord;
    static const auto table = field_table<R>(
        field("id", &R::id, id_text()), field("name", &R::name, id_text()),
        field("sprite", &R::sprite, text(128)), field("portrait", &R::portrait, text(128)),
        field("level", &R::level, integer(1, 99)), field("hp", &R::hp, stat(1)),
        field("mp", &R::mp, stat(0)), field("atk", &R::atk, stat(0)),
        field("def", &R::def, stat(0)), field("mag", &R::mag, stat(0)),
        field("spd", &R::spd, stat(0)), field("growth", &R::growth, record_of<HeroGrowth>()),
        field("curve", &R::curve, number(0.1, 10)),
        field("skills", &R::skills, list_of(record_of<HeroLearn>(), 32)),
        field("equip", &R::equip, record_of<HeroEquip>()));
    return table;
}

// This chance is a fraction from 0 to 1, unlike a skill's chance, which is a whole number from 0
// to 100. A drop of one in four is 0.25 here.
const FieldTable<EnemyDrop>& EnemyDrop::table() {
    static const auto table =
        field_table<EnemyDrop>(field("item", &EnemyDrop::item, id_text()),
                               field("chance", &EnemyDrop::chance, number(0, 1)));
    return table;
}

// Weights start at 1, so a list with at least one action has a positive total. The rule is any
// text up to its length here; check_enemy_rows parses it.
const FieldTable<EnemyAction>& EnemyAction::table() {
    using R = EnemyAction;
    static const auto table = field_table<R>(field("skill", &R::skill, id_text()),
                                             field("weight", &R::weight, integer(1, 1000)),
                                             field("when", &R::when, text(16)));
    return table;
}

// weak and resist use parallel_field so that positions hold: a list of "fire", 3, "ice" reads as
// "fire", "", "ice" and not as two items.
const FieldTable<EnemyRowRecord>& EnemyRowRecord::table() {
    using R = EnemyRowRecord;
    static const auto table = field_table<R>(
        field("id", &R::id, id_text()), field("name", &R::name, id_text()),
        field("battle_sprite", &R::battle_sprite, text(128)), field("hp", &R::hp, stat(1)),
        field("mp", &R::mp, stat(0)), field("atk", &R::atk, stat(0)),
        field("def", &R::def, stat(0)), field("mag", &R::mag, stat(0)),
        field("spd", &R::spd, stat(0)), field("xp", &R::xp, integer(0, 1000000)),
        field("gold", &R::gold, integer(0, 1000000)),
        field("drops", &R::drops, list_of(record_of<EnemyDrop>(), 16)),
        field("actions", &R::actions, list_of(record_of<EnemyAction>(), 16)),
        // Item for item: an id of another kind reads as an empty one.
        parallel_field("weak", &R::weak, ids()), parallel_field("resist", &R::resist, ids()));
    return table;
}

// target and kind take just the listed names, and the defaults "enemy" and "physical" must stay
// among them. status is free text here because its valid names depend on another block's table;
// check_rpg_tables tests it. turns starts at 1, while chance, cost and power may be 0.
const FieldTable<SkillRowRecord>& SkillRowRecord::table() {
    using R = SkillRowRecord;
    static const auto table = field_table<R>(
        field("id", &R::id, id_text()), field("name", &R::name, id_text()),
        field("description", &R::description, text(120)),
        field("target", &R::target, one_of({"enemy", "enemies", "ally", "allies", "self"})),
        field("cost", &R::cost, integer(0, 9999)), field("power", &R::power, integer(0, 99999)),
        field("kind", &R::kind, one_of({"physical", "magic", "heal", "status"})),
        field("element", &R::element, id_text()), field("status", &R::status, id_text()),
        field("chance", &R::chance, integer(0, 100)), field("turns", &R::turns, integer(1, 99)),
        field("revive", &R::revive, boolean()), field("effect", &R::effect, text(128)),
        field("hook", &R::hook, id_text()));
    return table;
}

// The default position 0 is the middle of the -1 to 1 range, so members that leave x out share one
// spot.
const FieldTable<TroopMemberRecord>& TroopMemberRecord::table() {
    static const auto table =
        field_table<TroopMemberRecord>(field("enemy", &TroopMemberRecord::enemy, id_text()),
                                       field("x", &TroopMemberRecord::x, number(-1, 1)));
    return table;
}

// The type caps a troop at 6 members but sets no minimum; check_troop_rows refuses the empty list.
const FieldTable<TroopRowRecord>& TroopRowRecord::table() {
    using R = TroopRowRecord;
    static const auto table =
        field_table<R>(field("id", &R::id, id_text()),
                       field("members", &R::members, list_of(record_of<TroopMemberRecord>(), 6)),
                       field("background", &R::background, text(128)));
    return table;
}

// As with enemy actions, a weight of at least 1 keeps the total of a non-empty list above 0.
const FieldTable<EncounterTroop>& EncounterTroop::table() {
    static const auto table =
        field_table<EncounterTroop>(field("troop", &EncounterTroop::troop, id_text()),
                                    field("weight", &EncounterTroop::weight, integer(1, 1000)));
    return table;
}

// The list is capped at 16 troops, and check_encounter_rows refuses an empty one.
const FieldTable<EncounterRowRecord>& EncounterRowRecord::table() {
    using R = EncounterRowRecord;
    static const auto table =
        field_table<R>(field("id", &R::id, id_text()),
                       field("troops", &R::troops, list_of(record_of<EncounterTroop>(), 16)),
                       field("steps", &R::steps, integer(0, 1000)));
    return table;
}

// As in the other event payloads here, player is an entity read into an optional id, so code that
// handles the event must allow for its absence.
const FieldTable<RpgBattleStarted>& RpgBattleStarted::table() {
    using R = RpgBattleStarted;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("troop", &R::troop, id_text()));
    return table;
}

// Rounds count from 1, which is also the member's default.
const FieldTable<RpgRoundEnded>& RpgRoundEnded::table() {
    using R = RpgRoundEnded;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("round", &R::round, integer(1, 100000)));
    return table;
}

// user and targets are plain texts and not entities like player, so a script can't treat them as
// entity ids. At most 8 targets fit.
const FieldTable<RpgSkillHook>& RpgSkillHook::table() {
    using R = RpgSkillHook;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("skill", &R::skill, id_text()),
                       field("hook", &R::hook, id_text()), field("user", &R::user, text(16)),
                       field("targets", &R::targets, list_of(text(32), 8)));
    return table;
}

const FieldTable<RpgEnemyTurn>& RpgEnemyTurn::table() {
    using R = RpgEnemyTurn;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("slot", &R::slot, integer(0, 8)),
                                             field("enemy", &R::enemy, id_text()));
    return table;
}

// The outcome is free text of up to 8 characters and not a one_of list, so the declaration itself
// doesn't restrict the names; a new one has to fit that length.
const FieldTable<RpgBattleEnded>& RpgBattleEnded::table() {
    using R = RpgBattleEnded;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("outcome", &R::outcome, text(8)));
    return table;
}

// The level keeps the 1 to 99 range of the heroes table; raising the cap means changing both, and
// HeroLearn's level too.
const FieldTable<RpgLevelUp>& RpgLevelUp::table() {
    using R = RpgLevelUp;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("hero", &R::hero, id_text()),
                       field("level", &R::level, integer(1, 99)));
    return table;
}

const FieldTable<RpgEventStarted>& RpgEventStarted::table() {
    using R = RpgEventStarted;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("map", &R::map, id_text()),
                       field("event", &R::event, id_text()));
    return table;
}

// The notes are bounded twice, 16 in number and 120 in length each, so whoever fills them has to
// keep to both.
const FieldTable<RpgAdventureLoaded>& RpgAdventureLoaded::table() {
    using R = RpgAdventureLoaded;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("notes", &R::notes, list_of(text(120), 16)));
    return table;
}

// The key at index i belongs to the value at index i, so both lists share the cap of 16 and must
// be changed together. Keys are limited to 32 characters and values to 120; values arrive as text
// whatever they stand for.
const FieldTable<RpgCommand>& RpgCommand::table() {
    using R = RpgCommand;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("name", &R::name, id_text()),
                       field("keys", &R::keys, list_of(text(32), 16)),
                       field("values", &R::values, list_of(text(120), 16)));
    return table;
}

}  // namespace morva::blocks
