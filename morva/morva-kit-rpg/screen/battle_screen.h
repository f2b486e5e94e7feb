#pragma once
// The player's battle screen: the state that consumes the server's screen messages, plays each
// resolved round back beat by beat on the caller's clock, and keeps the picker through which
// the player chooses one command per hero. Everything is a function of the messages applied in
// order and of the times passed in (seconds, 64-bit, on one clock of the caller's); the screen
// reads no clock of its own.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-kit-rpg/screen/messages.h"

namespace morva::kit_rpg {

/// Which menu the picker shows.
enum class MenuKind : std::uint8_t { Commands = 0, Skills = 1, Items = 2, Target = 3 };

/// What a target is being chosen for.
struct Aim {
    enum class Kind : std::uint8_t { Attack, Skill, Item };
    Kind kind = Kind::Attack;
    /// The skill or item id.
    std::string id;
    bool operator==(const Aim&) const = default;
};

/// Where the picking hero is in the menus.
struct PickStage {
    enum class Kind : std::uint8_t { Commands, List, Target };
    Kind kind = Kind::Commands;
    std::size_t cursor = 0;
    /// List: `Skills` or `Items`.
    MenuKind list = MenuKind::Skills;
    /// Target: what for, whether the candidates are the party, and the list it came from.
    Aim aim;
    bool ally = false;
    std::optional<std::pair<MenuKind, std::size_t>> from;
    bool operator==(const PickStage&) const = default;
};

/// The command picker of one round.
struct Picker {
    std::uint32_t round = 0;
    /// The heroes that pick this round (view indices), in hero order.
    std::vector<std::uint32_t> order;
    /// The position in `order` of the hero now picking.
    std::size_t at = 0;
    std::vector<PickEntry> picks;
    PickStage stage;
    /// The round's picks were handed out.
    bool sent = false;
    bool operator==(const Picker&) const = default;
};

/// One scheduled beat: events shown together from `start` for `seconds`.
struct Timed {
    double start = 0;
    double seconds = 0;
    std::vector<BattleEvent> beat;
    bool operator==(const Timed&) const = default;
};

/// One round scheduled for playback.
struct Chunk {
    double end = 0;
    std::vector<Timed> beats;
    View view;
    bool operator==(const Chunk&) const = default;
};

/// The playback clock: the view after every retired chunk, the queue, the end of the last beat.
struct Playback {
    View base;
    std::deque<Chunk> chunks;
    double idle = 0;
    bool operator==(const Playback&) const = default;
};

struct BattleScreen {
    bool open = false;
    /// Every beat takes half as long.
    bool fast = false;
    Playback play;
    Picker picker;
    /// The results card and the time from which it shows.
    std::optional<std::pair<double, BattleEnd>> end;
    /// The player continued past the results card.
    bool done = false;
    bool operator==(const BattleScreen&) const = default;
};

/// One row of a menu.
struct MenuRow {
    std::string label, note;
    bool enabled = false;
    bool operator==(const MenuRow&) const = default;
};

/// The menu the picker shows, computed each time from the picker and the latest view.
struct PickMenu {
    std::vector<MenuRow> rows;
    /// The target stage's candidates.
    std::vector<FighterRef> targets;
    std::string prompt;
    std::uint32_t actor = 0;
    std::size_t cursor = 0;
    bool back = false;
    MenuKind kind = MenuKind::Commands;
    bool operator==(const PickMenu&) const = default;
};

/// One input of the player.
struct PickerInput {
    enum class Kind : std::uint8_t {
        Row = 0,
        Back = 1,
        Enemy = 2,
        Hero = 3,
        Continue = 4,
        Up = 5,
        Down = 6,
        Left = 7,
        Right = 8,
        Confirm = 9,
        Cancel = 10
    };
    Kind kind = Kind::Confirm;
    /// Row, Enemy, Hero: the index.
    std::size_t index = 0;
};

/// The result of one input: nothing, the results card closed, or the round's picks.
struct PickerAnswer {
    enum class Kind : std::uint8_t { Nothing, Done, Round };
    Kind kind = Kind::Nothing;
    std::uint32_t round = 0;
    std::vector<PickEntry> picks;
    bool operator==(const PickerAnswer&) const = default;
};

/// A closed, empty screen.
BattleScreen new_battle_screen();
/// A picker for the view's round and its heroes that can act.
Picker new_picker(const View& view);

/// Reads and applies one message at `now`; a list that does not read changes nothing.
void apply_screen_message(BattleScreen& screen, const schema::ValueList& values, double now);
void apply_message(BattleScreen& screen, const ScreenMessage& message, double now);

bool screen_is_open(const BattleScreen& screen);

/// The back gesture: none when it does not apply, else the (always empty) answer values.
std::optional<schema::ValueList> screen_back(BattleScreen& screen, double now);

void reset_screen(BattleScreen& screen);

/// The newest queued chunk's view, else the base.
const View& latest_view(const BattleScreen& screen);

/// The events of a round in beats: an action, its results together, defends together.
std::vector<std::vector<BattleEvent>> group_beats(const std::vector<BattleEvent>& events);

/// How long a beat shows, by its first event (s).
double beat_seconds(BattleEvent::Kind first, bool fast);

/// The menu for the picker's stage, or none when no hero picks now.
std::optional<PickMenu> picker_menu(const BattleScreen& screen, const View& view);

/// Applies one input at `now`.
PickerAnswer picker_input(BattleScreen& screen, const PickerInput& input, double now);

/// The answer's values for the server, or none for nothing.
std::optional<ScreenAnswer> screen_answer_of(const PickerAnswer& answer);

}  // namespace morva::kit_rpg
