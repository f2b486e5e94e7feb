/*
 * Turns a skill, an item or a script command into changes of HP, MP and statuses, and logs each
 * step as an event. A skill logs its act, pays its cost, picks its targets and takes them one by
 * one through strike or healing and then the status roll; an item with a skill takes the same
 * path, other items apply their own numbers. These routes meet in the damage, heal, revive and MP
 * primitives, which append to the caller's event list. Rolls draw on battle.rng, so their number
 * and order are part of the result: moving one changes the rest of a seeded battle. A felling blow
 * can set battle.outcome, which stops the remaining steps of an action.
 */
#include "morva/morva-rpg/battle/actions.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/statuses.h"
#include "morva/morva-rpg/database/numbers.h"

namespace morva::rpg {
namespace {

// The other fields keep their defaults, so a caller sets just those its kind of event uses.
BattleEvent event(BattleEvent::Kind kind, FighterRef who) {
    BattleEvent e;
    e.kind = kind;
    e.who = who;
    return e;
}

Side opposing(Side side) { return side == Side::Hero ? Side::Enemy : Side::Hero; }

bool has_text(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

/// The targets of a skill by its target kind (see the header's rules for `target`).
std::vector<FighterRef> choose_targets(Battle& battle, FighterRef user, const SkillRow& skill,
                                       std::optional<FighterRef> target) {
    std::vector<FighterRef> out;
    const Side own = user.side;
    const Side other = opposing(own);
    const auto& own_list = side_of(battle, own);
    const auto& other_list = side_of(battle, other);
    switch (skill.target) {
        case TargetKind::Enemy: {
            std::vector<std::uint32_t> living;
            for (std::uint32_t i = 0; i < other_list.size(); ++i) {
                if (is_living(other_list[i])) living.push_back(i);
            }
            // With nobody living the list stays empty and no roll is drawn; the random branch
            // below also needs this, since size() - 1 would wrap round on an empty list.
            if (living.empty()) break;
            // An aimed enemy may have fallen since the command was chosen, so the aim slides to
            // the next living slot and wraps. With three enemies, an aim at fallen slot 2 tries (2
            // + 1) % 3 = 0 next. This path draws no roll.
            if (target && target->side == other && target->slot < other_list.size()) {
                const std::size_t n = other_list.size();
                for (std::size_t k = 0; k < n; ++k) {
                    const auto slot = static_cast<std::uint32_t>((target->slot + k) % n);
                    if (is_living(other_list[slot])) {
                        out.push_back({other, slot});
                        break;
                    }
                }
            } else {
                // The roll picks among living slots: with slots 0 and 2 living, u = 0.6 gives
                // floor(1.2) = 1, which is slot 2. The cap keeps the index in the list even for a
                // roll of 1.
                const double u = unit_roll(battle.rng);
                const double count = static_cast<double>(living.size());
                const auto pos = std::min<std::size_t>(
                    static_cast<std::size_t>(std::floor(u * count)), living.size() - 1);
                out.push_back({other, living[pos]});
            }
            break;
        }
        case TargetKind::Enemies:
            for (std::uint32_t i = 0; i < other_list.size(); ++i) {
                if (is_living(other_list[i])) out.push_back({other, i});
            }
            break;
        case TargetKind::Ally:
            // A fallen ally stays a valid aim so that a revive can reach it; an aim at the other
            // side or past the list falls back to the user.
            if (target && target->side == own && target->slot < own_list.size()) {
                out.push_back(*target);
            } else {
                out.push_back(user);
            }
            break;
        case TargetKind::Allies:
            for (std::uint32_t i = 0; i < own_list.size(); ++i) {
                // Fallen allies are listed just for a reviving skill.
                if (skill.revive || is_living(own_list[i])) out.push_back({own, i});
            }
            break;
        case TargetKind::Me:
            out.push_back(user);
            break;
    }
    return out;
}

// Works out and applies one hit. Both references must name existing fighters, as they are
// dereferenced unchecked. The spread is rolled first and the critical second, for physical skills
// alone, so a physical hit draws two rolls and a magic one draws one.
void strike(Battle& battle, FighterRef user, FighterRef to, const SkillRow& skill,
            BattleEvents& events) {
    const double u1 = unit_roll(battle.rng);
    bool crit = false;
    if (skill.kind == SkillKind::Physical) crit = unit_roll(battle.rng) < 0.0625;
    const Fighter& a = *fighter_at(battle, user);
    const Fighter& t = *fighter_at(battle, to);
    const double power = static_cast<double>(skill.power);
    // Physical: attack 40, power 100 and defence 20 give 40 - 10 = 30. Magic: 40 for the user's
    // mag, power 30 and 20 for the target's mag give 20 + 30 - 5 = 45.
    const double base =
        skill.kind == SkillKind::Physical
            ? static_cast<double>(a.atk) * power / 100.0 - 0.5 * static_cast<double>(t.def)
            : 0.5 * static_cast<double>(a.mag) + power - 0.25 * static_cast<double>(t.mag);
    bool weak = false;
    bool resist = false;
    double element = 1;
    // An element that is both weak and resisted keeps the factor 1, though both marks still go
    // into the hit.
    if (!skill.element.empty()) {
        weak = has_text(t.weak, skill.element);
        resist = has_text(t.resist, skill.element);
        if (weak && !resist) element = 1.5;
        if (resist && !weak) element = 0.5;
    }
    const double v = 0.9 + u1 * (1.1 - 0.9);
    const double c = crit ? 1.5 : 1.0;
    const double d = t.defending ? 0.5 : 1.0;
    // A negative base counts as 0 before the factors apply. A base of 30 with u1 = 0.5, a
    // critical, a weakness and a defending target gives 30 * 1.0 * 1.5 * 1.5 * 0.5 = 33.75 before
    // rounding, if no status changes it.
    const double raw = std::max(base, 0.0) * v * c * element * status_factor(a, &StatusDef::dealt) *
                       status_factor(t, &StatusDef::taken) * d;
    // A hit that lands takes at least 1, even when defence outweighs attack.
    const std::int64_t amount = std::max<std::int64_t>(round_saturated(raw), 1);
    damage_fighter(battle, to, Hit{amount, crit, weak, resist}, false, events);
}

}  // namespace

// Gives back a request when the skill names a hook and the battle is still undecided; the caller
// then has a script to run. An unknown user leaves the battle and the log untouched.
std::optional<HookRequest> apply_battle_action(Battle& battle, FighterRef user,
                                               const SkillRow& skill,
                                               std::optional<FighterRef> target, bool free,
                                               const std::string* item_name, BattleEvents& events) {
    if (!fighter_at(battle, user)) return std::nullopt;
    BattleEvent act = event(BattleEvent::Kind::Act, user);
    act.name = item_name ? *item_name : skill.name;
    act.skill = skill.id;
    act.effect = skill.effect;
    act.element = skill.element;
    act.flag = item_name != nullptr;
    events.push_back(std::move(act));
    // This id is handled apart: it returns before any cost, target, status roll or hook. The flag
    // it sets halves later hits in strike.
    if (skill.id == "defend") {
        fighter_at(battle, user)->defending = true;
        events.push_back(event(BattleEvent::Kind::Defend, user));
        return std::nullopt;
    }
    // Lack of MP refuses nothing at this point: check_command compares MP with the cost when a
    // hero picks, and change_mp stops at 0.
    if (!free && skill.cost > 0) change_mp(battle, user, -skill.cost, events);
    // Targets are fixed once, before any effect, and the same list goes to the hook.
    const std::vector<FighterRef> targets = choose_targets(battle, user, skill, target);
    for (FighterRef to : targets) {
        // The previous target's fall may have decided the battle; stopping here also spares the
        // rolls for the rest.
        if (battle.outcome) break;
        switch (skill.kind) {
            case SkillKind::Physical:
            case SkillKind::Magic:
                // The continue belongs to the loop, so a fallen target skips the status roll below
                // as well.
                if (!is_living(*fighter_at(battle, to))) continue;
                strike(battle, user, to, skill, events);
                break;
            case SkillKind::Heal: {
                // Each target gets its own roll. With mag 20 and power 30 the middle is 40, and
                // the spread makes it 36 to 44.
                const double u = unit_roll(battle.rng);
                const double mag = static_cast<double>(fighter_at(battle, user)->mag);
                const std::int64_t amount = std::max<std::int64_t>(
                    round_saturated((0.5 * mag + static_cast<double>(skill.power)) *
                                    (0.9 + u * (1.1 - 0.9))),
                    0);
                if (skill.revive) {
                    revive_fighter(battle, to, amount, events);
                } else {
                    heal_fighter(battle, to, amount, events);
                }
                break;
            }
            // Nothing happens here because the shared status roll below does the work of this
            // kind.
            case SkillKind::Status:
                break;
        }
        // Damage and healing skills can carry a status too. A target felled by the strike just
        // above is passed over without a roll.
        if (!skill.status.empty() && !battle.outcome && is_living(*fighter_at(battle, to))) {
            const double u = unit_roll(battle.rng);
            // The chance is in percent: 30 takes hold for rolls below 0.3. A failed roll logs a
            // miss for pure status skills alone; a damaging skill's extra status fails silently.
            if (skill.chance / 100.0 > u) {
                add_status(battle, to, skill.status, skill.turns, events);
            } else if (skill.kind == SkillKind::Status) {
                events.push_back(event(BattleEvent::Kind::Miss, to));
            }
        }
    }
    if (!skill.hook.empty() && !battle.outcome) {
        HookRequest hook;
        hook.kind = HookRequest::Kind::SkillHook;
        hook.user = user;
        hook.hook = skill.hook;
        hook.skill = skill.id;
        hook.targets = targets;
        return hook;
    }
    return std::nullopt;
}

// Looks the item up again when it is used, since earlier uses may have emptied the entry after the
// pick was accepted. A missing hero, an unknown item or an empty entry logs nothing and takes
// nothing.
std::optional<HookRequest> use_battle_item(Battle& battle, std::uint32_t hero,
                                           const std::string& item, const PickTarget& target,
                                           BattleEvents& events) {
    if (hero >= battle.heroes.size()) return std::nullopt;
    auto entry = std::find_if(battle.bag.begin(), battle.bag.end(),
                              [&](const BattleItem& b) { return b.row.id == item; });
    if (entry == battle.bag.end() || entry->count < 1) return std::nullopt;
    const ItemRow row = entry->row;
    const FighterRef user{Side::Hero, hero};
    if (!row.skill.empty()) {
        auto skill = std::find_if(battle.item_skills.begin(), battle.item_skills.end(),
                                  [&](const SkillRow& s) { return s.id == row.skill; });
        if (skill != battle.item_skills.end()) {
            const SkillRow cast = *skill;
            // Without an enemy or hero aim this stays empty, and choose_targets decides: a random
            // living enemy, say, or the user for an ally skill.
            std::optional<FighterRef> aim;
            if (target.kind == PickTarget::Kind::Enemy) aim = FighterRef{Side::Enemy, target.slot};
            if (target.kind == PickTarget::Kind::Hero) aim = FighterRef{Side::Hero, target.slot};
            // The item is spent before the skill runs, so it is gone even if the skill misses.
            consume_item(battle, item);
            // The action is free because the item is the price; the name pointer makes the log
            // show the item in place of the skill.
            return apply_battle_action(battle, user, cast, aim, true, &row.name, events);
        }
    }
    // Reached by an item without a skill and by one whose skill is not among item_skills.
    BattleEvent act = event(BattleEvent::Kind::Act, user);
    act.name = row.name;
    act.flag = true;
    events.push_back(std::move(act));
    FighterRef recipient = user;
    if (target.kind == PickTarget::Kind::Hero && target.slot < battle.heroes.size()) {
        recipient = FighterRef{Side::Hero, target.slot};
    }
    const bool living = is_living(*fighter_at(battle, recipient));
    // Returning before consume_item keeps the item when it can't help a fallen hero.
    if (!living && !row.revive) {
        events.push_back(event(BattleEvent::Kind::Miss, recipient));
        return std::nullopt;
    }
    consume_item(battle, item);
    if (!living) {
        // A reviving item with heal 0 still brings the hero back with 1 HP.
        revive_fighter(battle, recipient, std::max<std::int64_t>(row.heal, 1), events);
    } else if (row.heal > 0) {
        heal_fighter(battle, recipient, row.heal, events);
    }
    if (row.mp != 0) change_mp(battle, recipient, row.mp, events);
    return std::nullopt;
}

// A missing or fallen target is ignored without an event, so nobody falls twice. from_status marks
// damage dealt by a status, which wakes nobody.
void damage_fighter(Battle& battle, FighterRef target, const Hit& hit, bool from_status,
                    BattleEvents& events) {
    Fighter* f = fighter_at(battle, target);
    if (!f || !is_living(*f)) return;
    const std::int64_t amount = std::max<std::int64_t>(hit.amount, 0);
    f->hp = std::max<std::int64_t>(f->hp - amount, 0);
    BattleEvent e = event(BattleEvent::Kind::Damage, target);
    // The event carries the full amount, not the HP lost: 50 damage on 20 HP logs amount 50 and
    // value 0.
    e.amount = amount;
    e.value = f->hp;
    e.flag = hit.crit;
    e.weak = hit.weak;
    e.resist = hit.resist;
    events.push_back(std::move(e));
    if (f->hp == 0) {
        // Statuses end without events of their own; the fall is logged before the outcome is
        // settled.
        f->statuses.clear();
        f->defending = false;
        events.push_back(event(BattleEvent::Kind::Fell, target));
        update_outcome(battle);
        return;
    }
    if (from_status) return;
    // Statuses that end on a hit are logged as off, the flag staying false; the others are moved
    // over in their old order.
    std::vector<ActiveStatus> kept;
    for (ActiveStatus& s : f->statuses) {
        if (s.def.wake_on_hit) {
            BattleEvent off = event(BattleEvent::Kind::Status, target);
            off.name = s.def.name;
            events.push_back(std::move(off));
        } else {
            kept.push_back(std::move(s));
        }
    }
    f->statuses = std::move(kept);
}

// Healing doesn't raise the fallen: they get a miss, and revive_fighter is the way back.
void heal_fighter(Battle& battle, FighterRef target, std::int64_t amount, BattleEvents& events) {
    Fighter* f = fighter_at(battle, target);
    if (!f) return;
    if (!is_living(*f)) {
        events.push_back(event(BattleEvent::Kind::Miss, target));
        return;
    }
    const std::int64_t old = f->hp;
    // A negative amount heals nothing. The event gives the HP gained: 30 on a fighter at 90 of 100
    // logs 10.
    f->hp = std::min(f->max_hp, amount > 0 ? add_saturated(old, amount) : old);
    BattleEvent e = event(BattleEvent::Kind::Heal, target);
    e.amount = f->hp - old;
    e.value = f->hp;
    events.push_back(std::move(e));
}

void revive_fighter(Battle& battle, FighterRef target, std::int64_t amount, BattleEvents& events) {
    Fighter* f = fighter_at(battle, target);
    if (!f) return;
    if (is_living(*f)) {
        heal_fighter(battle, target, amount, events);
        return;
    }
    // std::clamp needs its lower limit not above the upper one, so this relies on max_hp being at
    // least 1.
    f->hp = std::clamp<std::int64_t>(amount, 1, f->max_hp);
    BattleEvent e = event(BattleEvent::Kind::Revived, target);
    e.value = f->hp;
    events.push_back(std::move(e));
}

void change_mp(Battle& battle, FighterRef target, std::int64_t delta, BattleEvents& events) {
    Fighter* f = fighter_at(battle, target);
    if (!f) return;
    // A negative delta spends MP. The event holds the MP left, not the change, and is logged even
    // if the clamp left MP as it was.
    f->mp = std::clamp<std::int64_t>(add_saturated(f->mp, delta), 0, f->max_mp);
    BattleEvent e = event(BattleEvent::Kind::Mp, target);
    e.value = f->mp;
    events.push_back(std::move(e));
}

void consume_item(Battle& battle, std::string_view item) {
    for (BattleItem& b : battle.bag) {
        if (b.row.id == item) {
            // The entry stays in the bag at 0, so the bag's iterators stay valid and
            // use_battle_item has to test the count. Callers make sure there is one to take.
            --b.count;
            ++battle.used_items[std::string(item)];
            return;
        }
    }
}

BattleEvents apply_script_command(Battle& battle, const ScriptCommand& command) {
    BattleEvents events;
    // Once the battle is decided a command does nothing and gives an empty log, text included.
    if (battle.outcome) return events;
    if (command.kind == ScriptCommand::Kind::Say) {
        BattleEvent e;
        e.kind = BattleEvent::Kind::Text;
        e.name = command.text;
        events.push_back(std::move(e));
    } else if (fighter_at(battle, command.target)) {
        const FighterRef t = command.target;
        switch (command.kind) {
            case ScriptCommand::Kind::Damage:
                damage_fighter(battle, t, Hit{std::max<std::int64_t>(command.amount, 0)}, false,
                               events);
                break;
            case ScriptCommand::Kind::Heal:
                if (command.revive) {
                    revive_fighter(battle, t, command.amount, events);
                } else {
                    heal_fighter(battle, t, command.amount, events);
                }
                break;
            case ScriptCommand::Kind::Mp:
                change_mp(battle, t, command.amount, events);
                break;
            case ScriptCommand::Kind::Status:
                // Zero turns means removing the named status instead of adding it.
                if (command.turns != 0) {
                    add_status(battle, t, command.text, command.turns, events);
                } else {
                    clear_status(battle, t, command.text, events);
                }
                break;
            case ScriptCommand::Kind::Say:
                break;
        }
    }
    // After a deciding blow this is a repeat call, which returns at once because the outcome is
    // set.
    update_outcome(battle);
    return events;
}

}  // namespace morva::rpg
