#pragma once
// What the battle screen shows at one moment, derived from its state and the time alone: the
// fighters as far as playback has come, the line of the latest beat, the popups of the beat
// that is playing, the menu once the round has played, and the results card.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-kit-rpg/screen/battle_screen.h"

namespace morva::kit_rpg {

/// What a popup shows, for its styling.
enum class PopupKind : std::uint8_t { Damage = 0, Heal = 1, Mp = 2, Miss = 3, Status = 4 };

/// A floating text over a fighter.
struct Popup {
    FighterRef target;
    std::string text;
    /// A smaller second line; empty for none.
    std::string note;
    PopupKind kind = PopupKind::Damage;
    bool operator==(const Popup&) const = default;
};

struct ScreenFrame {
    std::optional<FighterRef> actor;
    View view;
    std::string line;
    std::vector<Popup> popups;
    /// How far the playing beat has run, 0 to 1.
    float progress = 0;
    std::optional<PickMenu> menu;
    std::optional<BattleEnd> card;
    bool operator==(const ScreenFrame&) const = default;
};

/// The popups of one beat, against the view just before it (used to measure MP gains).
std::vector<Popup> beat_popups(const std::vector<BattleEvent>& events, const View& view);

/// Removes every `name`, then appends it when `on`.
void set_view_status(std::vector<std::string>& statuses, const std::string& name, bool on);

/// The frame at `now`; the screen is only read.
ScreenFrame screen_frame(const BattleScreen& screen, double now);

}  // namespace morva::kit_rpg
