#pragma once
// One command of a map event's page: a kind and the kind's fields (each kind reads only its
// own; the others keep their defaults). A choice holds one command list per option, so a copy
// of a command is deep.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morva::rpg {

/// A grid step or facing: the walking numbering.
enum class StepDir : std::uint8_t { Down = 0, Up = 1, Left = 2, Right = 3 };

/// The twenty command kinds, numbered as the map file's `cmd` words are listed.
enum class CommandKind : std::uint8_t {
    Text = 0,
    Choice = 1,
    SetFlag = 2,
    SetVar = 3,
    GiveItem = 4,
    TakeItem = 5,
    Gold = 6,
    Recruit = 7,
    Dismiss = 8,
    Battle = 9,
    Travel = 10,
    Shop = 11,
    Inn = 12,
    Heal = 13,
    Move = 14,
    Face = 15,
    Wait = 16,
    Effect = 17,
    Sound = 18,
    Script = 19
};

struct EventCommand {
    CommandKind kind = CommandKind::Text;
    /// Text: speaker, portrait, text; Choice: text.
    std::string speaker, portrait, text;
    /// Choice: the options and one command list per option.
    std::vector<std::string> options;
    std::vector<std::vector<EventCommand>> branches;
    /// SetFlag, SetVar, Effect, Sound, Script: the name.
    std::string name;
    /// SetFlag: on or off.
    bool on = true;
    /// SetVar: the value set, when given, and the amount added; Gold: the amount added.
    std::optional<std::int64_t> value;
    std::int64_t add = 0;
    /// GiveItem, TakeItem: the item and count (at least 1).
    std::string item;
    std::int64_t count = 1;
    /// Recruit, Dismiss: the hero.
    std::string hero;
    /// Battle: the troop, whether fleeing is allowed and what a defeat does.
    std::string troop;
    bool can_flee = true;
    std::string on_defeat;
    /// Travel: where to.
    std::string map;
    std::int32_t x = 0, y = 0;
    StepDir facing = StepDir::Down;
    /// Shop: the items on offer.
    std::vector<std::string> items;
    /// Inn: the price in coins (not negative).
    std::int64_t price = 0;
    /// Move, Face: who ("player", "this" or an event id), the path, whether the run waits, the
    /// direction.
    std::string target = "this";
    std::vector<StepDir> path;
    bool wait = true;
    StepDir dir = StepDir::Down;
    /// Wait: seconds, 0 to 60.
    double seconds = 0.5;
    /// Script: the (key, value) texts.
    std::vector<std::pair<std::string, std::string>> args;
    bool operator==(const EventCommand&) const = default;
};

}  // namespace morva::rpg
