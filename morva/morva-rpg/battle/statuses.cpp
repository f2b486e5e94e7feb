/*
 * Puts statuses on fighters, counts them down and takes them off. Each active status carries its
 * own copy of the definition with the turns left, so later steps need no lookup by name. The round
 * code calls end_round_statuses for each fighter after the last turn, and turn_order reads the
 * speed factors through status_factor.
 */
#include "morva/morva-rpg/battle/statuses.h"

#include <algorithm>

#include "morva/morva-rpg/battle/actions.h"
#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/database/numbers.h"

namespace morva::rpg {
namespace {

BattleEvent status_event(FighterRef who, std::string name, bool on) {
    BattleEvent e;
    e.kind = BattleEvent::Kind::Status;
    e.who = who;
    e.name = std::move(name);
    e.flag = on;
    return e;
}

}  // namespace

StatusDef new_status_def(std::string name, std::string label) {
    StatusDef d;
    d.name = std::move(name);
    d.label = std::move(label);
    return d;
}

// Each branch sets only what makes the status different; the rest keeps the defaults of StatusDef.
std::optional<StatusDef> builtin_status(std::string_view name) {
    StatusDef d;
    if (name == "poison") {
        d = new_status_def("poison", "Poison");
        // A share of maximum HP lost at each round end: 16 for a fighter with 200.
        d.share = 0.08;
    } else if (name == "haste") {
        d = new_status_def("haste", "Haste");
        d.speed = 1.5;
    } else if (name == "sleep") {
        d = new_status_def("sleep", "Sleep");
        d.skip = true;
        d.wake_on_hit = true;
    } else if (name == "stun") {
        d = new_status_def("stun", "Stun");
        d.skip = true;
    } else if (name == "might") {
        d = new_status_def("might", "Might");
        d.dealt = 1.5;
    } else if (name == "slow") {
        d = new_status_def("slow", "Slow");
        d.speed = 0.5;
    } else if (name == "guard") {
        d = new_status_def("guard", "Guard");
        d.taken = 0.5;
    } else {
        return std::nullopt;
    }
    return d;
}

void add_status(Battle& battle, FighterRef target, std::string_view name, std::uint32_t turns,
                BattleEvents& events) {
    std::optional<StatusDef> def;
    // The battle's own table wins, so a "poison" defined there replaces the built-in one entirely.
    for (const StatusDef& d : battle.status_table) {
        if (d.name == name) {
            def = d;
            break;
        }
    }
    if (!def) def = builtin_status(name);
    Fighter* f = fighter_at(battle, target);
    if (!def || !f || !is_living(*f)) return;
    turns = std::max<std::uint32_t>(turns, 1);
    for (ActiveStatus& s : f->statuses) {
        if (s.def.name == name) {
            // Statuses of one name do not stack. The new count replaces the old even when it is
            // shorter, the first definition stays, and no event is logged.
            s.turns = turns;
            return;
        }
    }
    f->statuses.push_back(ActiveStatus{std::move(*def), turns});
    events.push_back(status_event(target, std::string(name), true));
}

void clear_status(Battle& battle, FighterRef target, std::string_view name, BattleEvents& events) {
    Fighter* f = fighter_at(battle, target);
    if (!f) return;
    const auto removed =
        std::erase_if(f->statuses, [&](const ActiveStatus& s) { return s.def.name == name; });
    if (removed > 0) events.push_back(status_event(target, std::string(name), false));
}

void end_round_statuses(Battle& battle, FighterRef who, BattleEvents& events) {
    Fighter* f = fighter_at(battle, who);
    if (!f || !is_living(*f)) return;
    // Losses and regains are summed over all statuses first, so the fighter takes one hit and one
    // heal, however many are active.
    std::int64_t loss = 0;
    std::int64_t regain = 0;
    for (const ActiveStatus& s : f->statuses) {
        loss = add_saturated(loss, s.def.damage);
        loss = add_saturated(loss, round_saturated(s.def.share * static_cast<double>(f->max_hp)));
        regain = add_saturated(regain, s.def.regen);
    }
    if (loss > 0) {
        damage_fighter(battle, who, Hit{loss, false, false, false}, true, events);
        // Once the loss decides the battle, nothing is healed or counted down.
        if (battle.outcome) return;
    }
    f = fighter_at(battle, who);
    // The loss may have brought the fighter down, and regeneration must not raise it again.
    if (regain > 0 && is_living(*f)) heal_fighter(battle, who, regain, events);
    std::vector<ActiveStatus> kept;
    for (ActiveStatus& s : f->statuses) {
        // The countdown follows the effects, so a status given for 2 turns takes its toll at two
        // round ends and is logged as over at the second.
        if (s.turns <= 1) {
            events.push_back(status_event(who, s.def.name, false));
        } else {
            --s.turns;
            kept.push_back(std::move(s));
        }
    }
    f->statuses = std::move(kept);
}

// The member pointer picks which factor to multiply. Without statuses the result is 1; haste and
// slow together give 1.5 x 0.5 = 0.75.
double status_factor(const Fighter& f, double StatusDef::*factor) {
    double product = 1;
    for (const ActiveStatus& s : f.statuses) product *= s.def.*factor;
    return product;
}

}  // namespace morva::rpg
