/*
 * Plays a round as a queue that can stop and go on. While the battle is choosing, resolve_round
 * first builds the queue through start_round, then pops one fighter at a time and hands it to
 * hero_turn or enemy_turn, and end_round resets things once the queue is empty. The queue and the
 * request a script must answer live in the Battle, so a later call picks up at the next fighter.
 * Rolls come from the battle's generator in a fixed order, so moving a roll changes how a seeded
 * battle plays out.
 */
#include "morva/morva-rpg/battle/round.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <compare>

#include "morva/morva-rpg/battle/actions.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/statuses.h"
#include "morva/morva-rpg/database/numbers.h"

namespace morva::rpg {
namespace {

BattleEvent round_event(BattleEvent::Kind kind, std::uint32_t round) {
    BattleEvent e;
    e.kind = kind;
    e.amount = round;
    return e;
}

/// hp x scale / max(max_hp, 1), rounded down; wide so that no HP overflows it.
__int128 hp_share(const Fighter& f, std::int64_t scale) {
    return static_cast<__int128>(f.hp) * scale / std::max<std::int64_t>(f.max_hp, 1);
}

// Thousandths tell apart wounds that percents would round together: 1 and 2 HP of 300 give 3 and 6
// here, but 0 and 0 as percents.
__int128 hp_per_mille(const Fighter& f) { return hp_share(f, 1000); }

/// The enemy's own choice of skill and aim.
std::pair<SkillRow, std::optional<FighterRef>> enemy_choice(Battle& battle, std::uint32_t slot) {
    const Fighter& enemy = battle.enemies[slot];
    std::vector<const EnemyAction*> candidates;
    std::uint64_t total = 0;
    for (const EnemyAction& a : enemy.actions) {
        // Filtering comes before the weights are summed, so a weight counts only against the other
        // actions usable right now.
        if (a.weight != 0 && action_rule_holds(a.when, enemy, battle.round) &&
            a.row.cost <= enemy.mp) {
            candidates.push_back(&a);
            total += a.weight;
        }
    }
    // Returns before the roll, so an enemy with no usable action leaves the generator untouched
    // here.
    if (candidates.empty() || total == 0) return {attack_skill(), std::nullopt};
    const double u = unit_roll(battle.rng);
    const double scaled = std::floor(u * static_cast<double>(total));
    std::uint64_t r = scaled <= 0 ? 0 : static_cast<std::uint64_t>(scaled);
    // Kept below the total so that the walk always ends on a candidate. Weights 5 and 3 with a
    // roll of 0.7 give r = 5, which passes the first action, becomes 0 and takes the second.
    r = std::min(r, total - 1);
    const EnemyAction* chosen = candidates.back();
    for (const EnemyAction* a : candidates) {
        if (a->weight > r) {
            chosen = a;
            break;
        }
        r -= a->weight;
    }
    const SkillRow skill = chosen->row;
    // Only a skill for an ally gets its aim here; every other kind is passed on without one.
    if (skill.target != TargetKind::Ally) return {skill, std::nullopt};
    std::optional<std::uint32_t> best;
    for (std::uint32_t i = 0; i < battle.enemies.size(); ++i) {
        const Fighter& e = battle.enemies[i];
        // Fallen enemies are considered only for a reviving skill; at HP 0 their share is 0, so
        // they come before allies with a larger share.
        if (!is_living(e) && !skill.revive) continue;
        // The comparison is strict, so the lowest slot wins among equal shares.
        if (!best || hp_per_mille(e) < hp_per_mille(battle.enemies[*best])) best = i;
    }
    if (!best) return {skill, std::nullopt};
    return {skill, FighterRef{Side::Enemy, *best}};
}

// The enemy's own actions are searched first, so one with the id "attack" or "defend" takes
// precedence over the built-in skill. Weight, rule and cost are not looked at here. An unknown id
// gives nothing, and enemy_turn then falls back on the enemy's own choice.
std::optional<SkillRow> ordered_skill(const Fighter& enemy, const std::string& id) {
    for (const EnemyAction& a : enemy.actions) {
        if (a.skill == id) return a.row;
    }
    if (id == "attack") return attack_skill();
    if (id == "defend") return defend_skill();
    return std::nullopt;
}

std::optional<FighterRef> pick_aim(const PickTarget& t) {
    if (t.kind == PickTarget::Kind::Enemy) return FighterRef{Side::Enemy, t.slot};
    if (t.kind == PickTarget::Kind::Hero) return FighterRef{Side::Hero, t.slot};
    return std::nullopt;
}

/// Starts the round: the flee roll or the defends, then the queue. False when the flee
/// succeeded and the battle is over.
bool start_round(Battle& battle, BattleEvents& events) {
    events.push_back(round_event(BattleEvent::Kind::RoundStart, battle.round));
    std::vector<FighterRef> order;
    if (battle.flee) {
        const double heroes = average_speed(battle.heroes).first;
        const double enemies = average_speed(battle.enemies).first;
        // Each point of mean speed is worth 2 percent and each failed try 10. Heroes at 12 against
        // enemies at 10 after one failure have 0.5 + 0.04 + 0.1 = 0.64. The limits keep both
        // success and failure possible.
        const double chance =
            std::clamp(0.5 + 0.02 * (heroes - enemies) + 0.1 * battle.flee_attempts, 0.1, 0.95);
        const bool ok = chance > unit_roll(battle.rng);
        BattleEvent e;
        e.kind = BattleEvent::Kind::Flee;
        e.flag = ok;
        events.push_back(std::move(e));
        if (ok) {
            battle.outcome = BattleOutcome{BattleOutcome::Kind::Fled, {}, 0, 0};
            battle.queue = QueueState::Ended;
            battle.running.clear();
            return false;
        }
        ++battle.flee_attempts;
        // After a failed flee only the enemies are queued, so the heroes lose the whole round.
        order = turn_order(battle, false);
    } else {
        // Defending is set before any turn is played, so a slow hero is already covered when a
        // faster enemy acts.
        for (std::uint32_t i = 0; i < battle.heroes.size(); ++i) {
            const auto& pick = battle.picks[i];
            if (pick && pick->kind == Pick::Kind::Defend && is_living(battle.heroes[i])) {
                battle.heroes[i].defending = true;
                BattleEvent e;
                e.kind = BattleEvent::Kind::Defend;
                e.who = FighterRef{Side::Hero, i};
                events.push_back(std::move(e));
            }
        }
        order = turn_order(battle, true);
    }
    battle.queue = QueueState::Running;
    battle.running.assign(order.begin(), order.end());
    return true;
}

/// One hero's turn by its command.
std::optional<HookRequest> hero_turn(Battle& battle, std::uint32_t slot, BattleEvents& events) {
    // A hero who was unable to act while commands were chosen may have none, even if able again by
    // now; the turn then passes without an event.
    if (slot >= battle.picks.size() || !battle.picks[slot]) return std::nullopt;
    const Pick pick = *battle.picks[slot];
    const FighterRef user{Side::Hero, slot};
    switch (pick.kind) {
        case Pick::Kind::Attack:
            return apply_battle_action(battle, user, attack_skill(),
                                       FighterRef{Side::Enemy, pick.enemy}, false, nullptr, events);
        case Pick::Kind::Skill: {
            const Fighter& hero = battle.heroes[slot];
            auto it = std::find_if(hero.skills.begin(), hero.skills.end(),
                                   [&](const SkillRow& s) { return s.id == pick.id; });
            if (it == hero.skills.end()) return std::nullopt;
            // The cost is held against the MP left at the turn itself, not at the time of the
            // command. Too little MP uses up the turn.
            if (hero.mp < it->cost) {
                BattleEvent e;
                e.kind = BattleEvent::Kind::Text;
                e.name = fmt::format("{} hasn't enough MP", hero.name);
                events.push_back(std::move(e));
                return std::nullopt;
            }
            // Copied so that the skill stays valid whatever the action changes in the battle.
            const SkillRow skill = *it;
            return apply_battle_action(battle, user, skill, pick_aim(pick.target), false, nullptr,
                                       events);
        }
        case Pick::Kind::Item:
            return use_battle_item(battle, slot, pick.id, pick.target, events);
        case Pick::Kind::Defend:
        case Pick::Kind::Flee:
            // Nothing is left to do: start_round has already dealt with both commands.
            return std::nullopt;
    }
    return std::nullopt;
}

/// One enemy's turn; sets `stop` when the turn waits for a script.
std::optional<HookRequest> enemy_turn(Battle& battle, std::uint32_t slot, BattleEvents& events,
                                      bool& stop) {
    const Fighter& enemy = battle.enemies[slot];
    const bool scripted = std::find(battle.scripted_enemies.begin(), battle.scripted_enemies.end(),
                                    enemy.id) != battle.scripted_enemies.end();
    // A scripted enemy is asked once per round. It goes back to the front of the queue, so the
    // next resolve_round call returns to the same slot, finds it in `asked` and acts, with the
    // script's order if one was stored. Without the entry in `asked` it would be asked again
    // forever.
    if (scripted && !battle.asked.contains(slot)) {
        battle.asked.insert(slot);
        battle.running.push_front(FighterRef{Side::Enemy, slot});
        HookRequest turn;
        turn.kind = HookRequest::Kind::EnemyTurn;
        turn.enemy = enemy.id;
        turn.enemy_slot = slot;
        battle.pending = std::move(turn);
        // Tells resolve_round to return at once, as `pending` is already filled here rather than
        // through the returned hook.
        stop = true;
        return std::nullopt;
    }
    std::optional<std::pair<SkillRow, std::optional<FighterRef>>> act;
    if (auto order = battle.orders.find(slot); order != battle.orders.end()) {
        // Moved out before the erase, which destroys the stored order; an order serves for one
        // turn only.
        EnemyOrder taken = std::move(order->second);
        battle.orders.erase(order);
        if (auto skill = ordered_skill(enemy, taken.skill)) act.emplace(*skill, taken.target);
    }
    if (!act) act = enemy_choice(battle, slot);
    return apply_battle_action(battle, FighterRef{Side::Enemy, slot}, act->first, act->second,
                               false, nullptr, events);
}

/// The round's end: statuses, then the reset for the next round.
void end_round(Battle& battle, BattleEvents& events) {
    // Enemies come first and both loops stop at an outcome, so a loss that decides the battle on
    // the enemy side spares the heroes their own statuses.
    for (std::uint32_t i = 0; i < battle.enemies.size() && !battle.outcome; ++i) {
        end_round_statuses(battle, FighterRef{Side::Enemy, i}, events);
    }
    for (std::uint32_t i = 0; i < battle.heroes.size() && !battle.outcome; ++i) {
        end_round_statuses(battle, FighterRef{Side::Hero, i}, events);
    }
    // A decided battle keeps its round number, commands and flags as they stood, and logs no round
    // end.
    if (battle.outcome) return;
    events.push_back(round_event(BattleEvent::Kind::RoundEnd, battle.round));
    ++battle.round;
    battle.picks.assign(battle.heroes.size(), std::nullopt);
    battle.flee = false;
    // Scripted enemies may be asked again next round, and orders that were never used, such as one
    // for an enemy that fell first, do not carry over.
    battle.asked.clear();
    battle.orders.clear();
    for (Fighter& f : battle.heroes) f.defending = false;
    for (Fighter& f : battle.enemies) f.defending = false;
    battle.queue = QueueState::Choosing;
    update_outcome(battle);
}

}  // namespace

BattleEvents run_round(Battle& battle) { return resolve_round(battle); }

BattleEvents resolve_round(Battle& battle) {
    BattleEvents events;
    if (battle.outcome) return events;
    // Calling again counts as the answer to the last request, so a script's order must be stored
    // with set_enemy_order before this call.
    battle.pending.reset();
    if (battle.queue == QueueState::Choosing) {
        // While some hero still owes a command the round does not start, and the caller gets an
        // empty list.
        if (!heroes_to_pick(battle).empty()) return events;
        if (!start_round(battle, events)) return events;
    }
    if (battle.queue == QueueState::Ended) return events;
    while (!battle.running.empty()) {
        const FighterRef who = battle.running.front();
        battle.running.pop_front();
        const Fighter* f = fighter_at(battle, who);
        // The queue dates from the start of the round, so those who fell since are passed over. A
        // fighter who was down when it was built gets no turn this round, even if revived.
        if (!f || !is_living(*f)) continue;
        // Tested before enemy_turn, so a scripted enemy that cannot act is not asked for an order.
        if (const ActiveStatus* s = skipping_status(*f)) {
            BattleEvent e;
            e.kind = BattleEvent::Kind::Skip;
            e.who = who;
            e.name = s->def.name;
            events.push_back(std::move(e));
            continue;
        }
        bool stop = false;
        std::optional<HookRequest> hook = who.side == Side::Enemy
                                              ? enemy_turn(battle, who.slot, events, stop)
                                              : hero_turn(battle, who.slot, events);
        // An outcome takes precedence over a hook: once the battle is decided, the request is
        // dropped.
        if (stop || battle.outcome) return events;
        if (hook) {
            battle.pending = std::move(hook);
            return events;
        }
    }
    // Reached with an empty queue, also when the last fighter's turn stopped for a script and this
    // call had no one left to play.
    end_round(battle, events);
    return events;
}

std::vector<FighterRef> turn_order(Battle& battle, bool include_heroes) {
    struct Keyed {
        double key;
        FighterRef ref;
    };
    std::vector<Keyed> keyed;
    const auto add_side = [&](Side side) {
        const auto& list = side_of(battle, side);
        for (std::uint32_t i = 0; i < list.size(); ++i) {
            // The fallen draw no roll, so the number of rolls used depends on who is living.
            if (!is_living(list[i])) continue;
            const double u = unit_roll(battle.rng);
            const double speed =
                status_factor(list[i], &StatusDef::speed) * static_cast<double>(list[i].spd);
            // The roll varies speed by up to 15 percent either way: speed 20 with a roll of 0.5
            // gives 20, and 30 with a factor of 1.5. Speed 10 reaches 11.5 at best and so cannot
            // pass speed 14, which has at least 11.9.
            keyed.push_back({(0.85 + u * (1.15 - 0.85)) * speed, FighterRef{side, i}});
        }
    };
    if (include_heroes) add_side(Side::Hero);
    add_side(Side::Enemy);
    // Walk order already puts heroes before enemies and lower slots first among equal keys.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // strong_order ranks even NaN keys, which a plain > would not do consistently, and the
        // sort needs a consistent order.
        return std::strong_order(a.key, b.key) == std::strong_ordering::greater;
    });
    std::vector<FighterRef> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.ref);
    return out;
}

std::pair<double, std::uint64_t> average_speed(const std::vector<Fighter>& fighters) {
    double sum = 0;
    std::uint64_t count = 0;
    for (const Fighter& f : fighters) {
        if (!is_living(f)) continue;
        sum += static_cast<double>(f.spd);
        ++count;
    }
    if (count == 0) return {0.0, 1};
    return {sum / static_cast<double>(count), count};
}

void set_enemy_order(Battle& battle, std::uint32_t enemy, std::string skill,
                     std::optional<FighterRef> target) {
    if (enemy >= battle.enemies.size()) return;
    if (target && !fighter_at(battle, *target)) return;
    // Replaces an earlier order for the same slot. The skill id is not checked until the enemy's
    // turn.
    battle.orders[enemy] = EnemyOrder{std::move(skill), target};
}

bool action_rule_holds(const ActionRule& rule, const Fighter& enemy, std::uint32_t round) {
    // Whole percents, rounded down: 299 of 1000 HP counts as 29, so "below 30" holds and "above
    // 29" does not.
    const __int128 percent = hp_share(enemy, 100);
    switch (rule.kind) {
        case ActionRule::Kind::Always:
            return true;
        case ActionRule::Kind::HpBelow:
            return percent < rule.number;
        case ActionRule::Kind::HpAbove:
            return percent > rule.number;
        case ActionRule::Kind::TurnAtLeast:
            return round >= rule.number;
        case ActionRule::Kind::Every:
            // The test for 0 must come first, since the remainder by 0 is undefined. A number of 3
            // holds in rounds 3, 6 and 9.
            return rule.number > 0 && round % rule.number == 0;
    }
    return false;
}

}  // namespace morva::rpg
