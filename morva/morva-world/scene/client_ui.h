#pragma once
// The client interface state that client scripts write into their world: keyed HUD elements,
// the actions scripts define and the actions they hide, and the reset at every script load
// that keeps the defined actions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// Where a HUD text sits on the screen.
enum class HudAnchor : std::uint8_t {
    TopLeft,
    Top,
    TopRight,
    Center,
    BottomLeft,
    Bottom,
    BottomRight
};

/// A text on the screen.
struct HudText {
    std::string text;
    HudAnchor anchor = HudAnchor::TopLeft;
    float size = 1.0f;
    schema::Rgb color;
};
/// A button: a built-in action (primary, interact, jump) or a script press handler.
struct HudButton {
    std::string label;
    std::optional<std::string> action;
    std::optional<std::uint32_t> handler;
    std::optional<char32_t> key;
};
/// A text input with the script's change and submit handlers.
struct HudInput {
    std::string label;
    std::optional<std::uint32_t> on_change;
    std::optional<std::uint32_t> on_submit;
};
/// A bar.
struct HudBar {
    double value = 0;
    std::optional<double> max;
    std::string label;
    std::optional<schema::Rgb> color;
    std::string icon;
};
/// A counter; its value text keeps at most 16 characters.
struct HudCounter {
    std::string value;
    std::string icon;
    /// The region, status or currency the counter stands for.
    std::string region;
};

/// One keyed HUD element; the variant index is its tag (text 0 … counter 4).
struct HudElement {
    std::string key;
    std::variant<HudText, HudButton, HudInput, HudBar, HudCounter> payload;
};

/// A toast of the HUD: its text (at most 80 characters), icon and when it starts showing
/// (world s): when it was pushed, or later while three toasts pushed before it still show.
struct HudToast {
    std::string text;
    std::string icon;
    double shown_at = 0;
};

/// The HUD's banner: its text (at most 80 characters), second text and when it was shown.
struct HudBanner {
    std::string text;
    std::string subtitle;
    double shown_at = 0;
};

/// The world's client interface state (a world resource).
struct ClientUi {
    /// In the order each key was first set.
    std::vector<HudElement> hud_elements;
    /// Defined by client scripts, in definition order; kept across script loads.
    std::vector<dravo::package::ActionDef> script_actions;
    std::vector<std::string> hidden_actions;
    /// The objective line (at most 120 characters).
    std::optional<std::string> objective;
    /// When the HUD's timer runs out (world s).
    std::optional<double> timer_end;
    /// The toasts showing and waiting, in push order: at most 16, three showing at a time,
    /// each for 3 s.
    std::vector<HudToast> toasts;
    std::optional<HudBanner> banner;
    bool hud_visible = true;
    /// The item bar's quick-use buttons are off (`Actions.quickUse`).
    bool quick_use_off = false;
    /// Script loads so far.
    std::uint32_t ui_loads = 0;
    /// Kept across script loads.
    std::optional<std::string> spectator_name;
    std::string device_kind;
    std::string device_layout;
};

/// The world's client interface state, created empty when first needed.
ClientUi& client_ui(World& world);

/// Queues a toast pushed at `now` (world s): the toasts whose 3 s are over leave, the others
/// keep their places and start times; then, unless 16 remain, the text cut to 80 characters
/// joins the queue, to show at once or when the third toast before it is over.
void push_toast(World& world, std::string_view text, std::string icon, double now);

/// Sets the element of its key in place, or appends it; a counter's value is cut to 16
/// characters.
void set_hud_text(World& world, HudElement element);

/// Removes every element of the key; true when one went.
bool remove_hud_element(World& world, std::string_view key);

/// Defines or redefines a script action; a ninth game action is refused. A tap slot moves
/// from its earlier holder (to the button slot) to the new action.
std::optional<std::string> define_script_action(World& world, dravo::package::ActionDef action);

/// Shows or hides an action: a built-in (jump, primary, interact), a defined one or one of the
/// game's (its declared actions and those its blocks add).
std::optional<std::string> set_action_shown(World& world, std::string_view id, bool shown);

/// Empties the interface state for a new script load, keeping the defined actions, the
/// spectator's name and the device texts, and counts the load.
void reset_client_ui(World& world);

}  // namespace morva::world::scene
