#pragma once
// The battle screen's messages on the rpg block's UI channel: Open, Play, End and Close from
// the server, Round and Done back from the screen. Each is a value list whose first item is its
// name; a list of the wrong length or with one wrong item anywhere reads as nothing and is
// dropped whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-kit-rpg/screen/records.h"

namespace morva::kit_rpg {

/// Server to screen.
struct ScreenMessage {
    enum class Kind : std::uint8_t { Open, Play, End, Close };
    Kind kind = Kind::Close;
    /// Open: the first view; Play: the view after the round.
    View view;
    /// Open: the battle plays at the fast speed.
    bool fast = false;
    /// Play: the round's events in order.
    std::vector<BattleEvent> events;
    /// End: the results card.
    BattleEnd end;
    bool operator==(const ScreenMessage&) const = default;
};

/// Screen to server.
struct ScreenAnswer {
    enum class Kind : std::uint8_t { Round, Done };
    Kind kind = Kind::Done;
    std::uint32_t round = 0;
    std::vector<PickEntry> picks;
    bool operator==(const ScreenAnswer&) const = default;
};

/// One UI update of a block: its name and value list.
struct BlockUiUpdate {
    std::string block;
    schema::ValueList values;
    bool operator==(const BlockUiUpdate&) const = default;
};

schema::ValueList encode_screen_message(const ScreenMessage& message);
std::optional<ScreenMessage> read_screen_message(const schema::ValueList& values);

/// The rpg block's UI update carrying the message.
BlockUiUpdate battle_screen_message(ScreenMessage message);

schema::ValueList encode_screen_answer(const ScreenAnswer& answer);
std::optional<ScreenAnswer> read_screen_answer(const schema::ValueList& values);

/// The living enemies of a view by `x` (float total order, ties in list order), as enemy
/// targets.
std::vector<PickTarget> enemy_targets_by_x(const View& view);

}  // namespace morva::kit_rpg
