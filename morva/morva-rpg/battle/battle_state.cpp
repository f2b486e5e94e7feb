/*
 * Sets up a battle, takes the heroes' commands for a round and decides when the battle is over.
 * choose_pick runs the general checks, lets check_command judge the command itself and stores it,
 * and heroes_to_pick tells who still owes one. Picks change neither MP nor bag counts; those move
 * when the actions are carried out. update_outcome settles the result once and shuts the queue,
 * after which picks are refused. The fighter and status lookups are shared with the action code.
 */
#include "morva/morva-rpg/battle/battle_state.h"

#include <algorithm>

#include "morva/morva-rpg/database/numbers.h"

namespace morva::rpg {
namespace {

const BattleItem* bag_entry(const Battle& battle, const std::string& id) {
    for (const BattleItem& item : battle.bag) {
        if (item.row.id == id) return &item;
    }
    return nullptr;
}

// Indexes the hero unchecked: choose_pick has already made sure that the slot exists and the hero
// can act.
PickAnswer check_command(const Battle& battle, std::uint32_t hero, const Pick& pick) {
    const Fighter& f = battle.heroes[hero];
    switch (pick.kind) {
        case Pick::Kind::Attack:
            if (pick.enemy >= battle.enemies.size() || !is_living(battle.enemies[pick.enemy])) {
                return PickAnswer::bad_target;
            }
            return PickAnswer::accepted;
        case Pick::Kind::Skill: {
            auto it = std::find_if(f.skills.begin(), f.skills.end(),
                                   [&](const SkillRow& s) { return s.id == pick.id; });
            if (it == f.skills.end()) return PickAnswer::unknown_skill;
            if (f.mp < it->cost) return PickAnswer::not_enough_mp;
            if (!target_fits(battle, it->target, pick.target)) return PickAnswer::bad_target;
            return PickAnswer::accepted;
        }
        case Pick::Kind::Item: {
            const BattleItem* entry = bag_entry(battle, pick.id);
            // Items promised to other heroes count as gone: with 2 held and two others having
            // picked the same one, 0 are left. The hero's own earlier pick isn't counted, so a
            // choice can be made again.
            std::int64_t available = entry ? entry->count : 0;
            for (std::size_t other = 0; other < battle.picks.size(); ++other) {
                const auto& p = battle.picks[other];
                if (other != hero && p && p->kind == Pick::Kind::Item && p->id == pick.id) {
                    --available;
                }
            }
            if (available < 1) return PickAnswer::none_left;
            if (!target_fits(battle, item_target_kind(battle, pick.id), pick.target)) {
                return PickAnswer::bad_target;
            }
            return PickAnswer::accepted;
        }
        case Pick::Kind::Defend:
        case Pick::Kind::Flee:
            return PickAnswer::accepted;
    }
    return PickAnswer::not_now;
}

}  // namespace

Battle new_battle(HeroSetup heroes, TroopSetup troop, std::vector<std::string> scripted_enemies,
                  bool can_flee, std::uint64_t seed) {
    Battle b;
    b.heroes = std::move(heroes.heroes);
    b.bag = std::move(heroes.bag);
    b.item_skills = std::move(heroes.item_skills);
    b.status_table = std::move(heroes.status_table);
    b.troop = std::move(troop.troop);
    b.enemies = std::move(troop.enemies);
    b.background = std::move(troop.background);
    b.scripted_enemies = std::move(scripted_enemies);
    b.can_flee = can_flee;
    // The size must come from b.heroes, as the parameter's list has been moved from by now.
    b.picks.assign(b.heroes.size(), std::nullopt);
    b.rng = seed;
    return b;
}

bool any_hero_standing(const Party& party) {
    return std::any_of(party.begin(), party.end(), [](const PartyMember& m) { return m.hp > 0; });
}

bool is_choosing(const Battle& battle) { return battle.queue == QueueState::Choosing; }

std::vector<std::uint32_t> heroes_to_pick(const Battle& battle) {
    std::vector<std::uint32_t> out;
    // One hero's choice to flee settles the round for the whole party, so nobody else is asked.
    if (battle.queue != QueueState::Choosing || battle.flee) return out;
    for (std::uint32_t i = 0; i < battle.heroes.size(); ++i) {
        const Fighter& f = battle.heroes[i];
        const bool picked = i < battle.picks.size() && battle.picks[i].has_value();
        if (is_living(f) && !skipping_status(f) && !picked) out.push_back(i);
    }
    return out;
}

// The order of the checks decides which refusal is given when several apply. A refused pick leaves
// an earlier one in place.
PickAnswer choose_pick(Battle& battle, std::uint32_t hero, const Pick& pick) {
    if (battle.queue != QueueState::Choosing || battle.outcome) return PickAnswer::not_now;
    if (hero >= battle.heroes.size()) return PickAnswer::no_such_hero;
    const Fighter& f = battle.heroes[hero];
    if (!is_living(f) || skipping_status(f)) return PickAnswer::cant_act;
    if (pick.kind == Pick::Kind::Flee && !battle.can_flee) return PickAnswer::cant_flee;
    const PickAnswer answer = check_command(battle, hero, pick);
    if (answer != PickAnswer::accepted) return answer;
    if (pick.kind == Pick::Kind::Flee) {
        // Fleeing is kept as one flag for the battle, not in the hero's pick slot.
        battle.flee = true;
        return PickAnswer::accepted;
    }
    if (battle.picks.size() < battle.heroes.size()) battle.picks.resize(battle.heroes.size());
    battle.picks[hero] = pick;
    return PickAnswer::accepted;
}

// Runs its body to the end just once per battle, so rewards and drop rolls can't be repeated.
void update_outcome(Battle& battle) {
    if (battle.outcome) return;
    // Enemies are looked at first, so if both sides are down, the heroes have won. An empty enemy
    // list also counts as won.
    const bool enemy_living = std::any_of(battle.enemies.begin(), battle.enemies.end(), is_living);
    if (enemy_living) {
        if (std::any_of(battle.heroes.begin(), battle.heroes.end(), is_living)) return;
        battle.outcome = BattleOutcome{BattleOutcome::Kind::Lost, {}, 0, 0};
    } else {
        BattleOutcome won{BattleOutcome::Kind::Won, {}, 0, 0};
        for (const Fighter& e : battle.enemies) {
            won.xp = add_saturated(won.xp, e.xp);
            won.gold = add_saturated(won.gold, e.gold);
        }
        for (const Fighter& e : battle.enemies) {
            for (const Drop& d : e.drops) {
                // One roll per drop, in slot order and then list order. The chance is a fraction
                // here, not a percentage as for skills: 0.25 drops for rolls below 0.25.
                if (d.chance > unit_roll(battle.rng)) won.drops.push_back(d.item);
            }
        }
        battle.outcome = std::move(won);
    }
    // Emptying the queue and the pending script stop keeps fighters still waiting from acting
    // after the end.
    battle.queue = QueueState::Ended;
    battle.running.clear();
    battle.pending.reset();
}

// Points into the side's own list, or is null for a slot past its end; adding fighters to that
// list would make the pointer invalid.
Fighter* fighter_at(Battle& battle, FighterRef ref) {
    auto& side = side_of(battle, ref.side);
    return ref.slot < side.size() ? &side[ref.slot] : nullptr;
}

const Fighter* fighter_at(const Battle& battle, FighterRef ref) {
    // The cast just reuses the lookup above, which changes nothing, and the result is const again.
    return fighter_at(const_cast<Battle&>(battle), ref);
}

std::vector<Fighter>& side_of(Battle& battle, Side side) {
    return side == Side::Hero ? battle.heroes : battle.enemies;
}

// Gives the first status that skips a turn; callers that need a yes or no test it for null.
const ActiveStatus* skipping_status(const Fighter& f) {
    for (const ActiveStatus& s : f.statuses) {
        if (s.def.skip) return &s;
    }
    return nullptr;
}

bool target_fits(const Battle& battle, TargetKind kind, const PickTarget& target) {
    switch (kind) {
        case TargetKind::Enemy:
            return target.kind == PickTarget::Kind::Enemy && target.slot < battle.enemies.size() &&
                   is_living(battle.enemies[target.slot]);
        case TargetKind::Ally:
            // A fallen hero is accepted, so that reviving skills and items can be aimed.
            return target.kind == PickTarget::Kind::Hero && target.slot < battle.heroes.size();
        // The other kinds find their targets without an aim, so whatever was sent is accepted.
        default:
            return true;
    }
}

// Falls back to an ally when the item has no skill or the skill isn't found, matching
// use_battle_item, which then applies the item to a hero.
TargetKind item_target_kind(const Battle& battle, const std::string& item) {
    const BattleItem* entry = bag_entry(battle, item);
    if (!entry || entry->row.skill.empty()) return TargetKind::Ally;
    for (const SkillRow& s : battle.item_skills) {
        if (s.id == entry->row.skill) return s.target;
    }
    return TargetKind::Ally;
}

}  // namespace morva::rpg
