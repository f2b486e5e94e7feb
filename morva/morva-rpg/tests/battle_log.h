/*
 * Builds small battles from a few numbers and turns what happens in them into text, so that a test
 * can compare a whole course of events with one string. Fighters go into a battle with a fixed
 * seed, which makes its rolls repeatable. The events that the battle code collects are then
 * written one per line, each naming its fighter by side and slot. Tests compare these lines
 * literally, so a change of wording here breaks them.
 */
#pragma once
// Test helpers for battles: a bare fighter, a battle of bare fighters, and one line of text per
// battle event for the golden logs.

#include <fmt/format.h>

#include <string>

#include "morva/morva-rpg/battle/battle.h"

namespace morva::rpg::testing {

inline Fighter fighter(std::string id, std::int64_t hp, std::int64_t atk, std::int64_t def,
                       std::int64_t spd) {
    Fighter f;
    f.id = id;
    f.name = id;
    // Starts at full HP; a test that needs a hurt or fallen fighter lowers hp afterwards.
    f.max_hp = hp;
    f.hp = hp;
    f.atk = atk;
    f.def = def;
    f.spd = spd;
    return f;
}

inline Battle bare_battle(std::vector<Fighter> heroes, std::vector<Fighter> enemies,
                          std::uint64_t seed = 7) {
    Battle b;
    b.heroes = std::move(heroes);
    b.enemies = std::move(enemies);
    // One empty pick per hero, since picks are found by hero slot. The size comes from b.heroes
    // because the parameter has already been moved from.
    b.picks.assign(b.heroes.size(), std::nullopt);
    b.rng = seed;
    return b;
}

inline std::string ref_text(FighterRef r) {
    return fmt::format("{}({})", r.side == Side::Hero ? "Hero" : "Enemy", r.slot);
}

// The meaning of flag depends on the kind: an item for Act, a critical hit for Damage, on or off
// for Status, success for Flee.
inline std::string event_line(const BattleEvent& e) {
    using K = BattleEvent::Kind;
    const std::string who = ref_text(e.who);
    switch (e.kind) {
        case K::RoundStart:
            return fmt::format("RoundStart {}", e.amount);
        case K::Act:
            return fmt::format("Act {} {} skill={} item={}", who, e.name, e.skill, e.flag);
        case K::Damage:
            return fmt::format("Damage {} {} hp={}{}{}{}", who, e.amount, e.value,
                               e.flag ? " crit" : "", e.weak ? " weak" : "",
                               e.resist ? " resist" : "");
        case K::Heal:
            return fmt::format("Heal {} {} hp={}", who, e.amount, e.value);
        case K::Mp:
            return fmt::format("Mp {} mp={}", who, e.value);
        case K::Miss:
            return fmt::format("Miss {}", who);
        case K::Status:
            return fmt::format("Status {} {} {}", who, e.name, e.flag ? "on" : "off");
        case K::Fell:
            return fmt::format("Fell {}", who);
        case K::Revived:
            return fmt::format("Revived {} hp={}", who, e.value);
        case K::Defend:
            return fmt::format("Defend {}", who);
        case K::Skip:
            return fmt::format("Skip {} {}", who, e.name);
        case K::Flee:
            return fmt::format("Flee {}", e.flag ? "ok" : "failed");
        case K::Text:
            return fmt::format("Text {}", e.name);
        case K::RoundEnd:
            return fmt::format("RoundEnd {}", e.amount);
    }
    // Reached only by a value outside the listed kinds; without a default case, a compiler can
    // warn when a new kind is not handled.
    return "?";
}

inline std::string event_lines(const BattleEvents& events) {
    std::string out;
    for (const BattleEvent& e : events) out += event_line(e) + "\n";
    return out;
}

}  // namespace morva::rpg::testing
