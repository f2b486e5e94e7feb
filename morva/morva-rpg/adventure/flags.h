#pragma once
// A player's live flags, number variables and self switches, with the marks the kit reads:
// changed (set whenever one of them really changes) and loaded (set once the adventure load
// ran). Sets and maps are ordered by the bytes of their texts, so saved lists come out sorted.
// The name "self" is never a flag: it stands for the running event's own switch.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace morva::rpg {

/// The parts of a player's adventure record that flags, variables and self switches live in.
struct AdventureState {
    std::set<std::string, std::less<>> flags;
    /// A variable that is 0 is absent.
    std::map<std::string, std::int64_t, std::less<>> vars;
    /// Per map, the events whose own switch is on; a map with none is absent.
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> self_switches;
    bool changed = false;
    bool loaded = false;
    bool operator==(const AdventureState&) const = default;
};

/// The player's record in the per-player map, created empty when missing, marked loaded.
AdventureState& adventure_entry(std::map<std::uint32_t, AdventureState>& states,
                                std::uint32_t player);

/// Stores a variable (0 removes it); marks a real change.
void set_rpg_var(AdventureState& state, std::string_view name, std::int64_t value);

/// Sets or clears a flag, or with the name "self" the switch of the event on the map; marks a
/// real change.
void set_rpg_flag(AdventureState& state, std::string_view map, std::string_view event,
                  std::string_view name, bool on);

/// Whether a flag is on, or with "self" whether the event's own switch is.
bool rpg_flag_set(const AdventureState& state, std::string_view map, std::string_view event,
                  std::string_view name);

}  // namespace morva::rpg
