/*
 * Reads and writes a player's flags, variables and self switches, raising `changed` only when a
 * write alters what is stored. Nothing here lowers that mark again.
 */
#include "morva/morva-rpg/adventure/flags.h"

namespace morva::rpg {

AdventureState& adventure_entry(std::map<std::uint32_t, AdventureState>& states,
                                std::uint32_t player) {
    AdventureState& state = states[player];
    state.loaded = true;
    return state;
}

void set_rpg_var(AdventureState& state, std::string_view name, std::int64_t value) {
    auto it = state.vars.find(name);
    const std::int64_t old = it == state.vars.end() ? 0 : it->second;
    // An absent variable counts as 0, so writing 0 to one ends here. The erase below is therefore
    // reached only with an iterator to an existing entry.
    if (old == value) return;
    state.changed = true;
    if (value != 0) {
        state.vars.insert_or_assign(std::string(name), value);
    } else {
        state.vars.erase(it);
    }
}

void set_rpg_flag(AdventureState& state, std::string_view map, std::string_view event,
                  std::string_view name, bool on) {
    const bool self = name == "self";
    std::set<std::string, std::less<>>* target = &state.flags;
    std::string_view element = name;
    if (self) {
        auto it = state.self_switches.find(map);
        if (it == state.self_switches.end()) {
            // The entry is created even when the switch is being cleared; the clean-up at the end
            // removes it if it stays empty.
            it = state.self_switches.emplace(std::string(map), std::set<std::string, std::less<>>{})
                     .first;
        }
        target = &it->second;
        element = event;
    }
    bool changed = false;
    if (on) {
        // emplace reports false when the element was already there, so setting a flag twice marks
        // no change.
        changed = target->emplace(element).second;
    } else if (auto found = target->find(element); found != target->end()) {
        target->erase(found);
        changed = true;
    }
    // Must come after the last use of `target`, which may point into an entry erased here.
    std::erase_if(state.self_switches, [](const auto& entry) { return entry.second.empty(); });
    if (changed) state.changed = true;
}

bool rpg_flag_set(const AdventureState& state, std::string_view map, std::string_view event,
                  std::string_view name) {
    if (name == "self") {
        auto it = state.self_switches.find(map);
        return it != state.self_switches.end() && it->second.contains(event);
    }
    return state.flags.contains(name);
}

}  // namespace morva::rpg
