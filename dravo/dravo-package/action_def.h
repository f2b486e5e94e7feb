#pragma once
// ActionDef: one named control a player presses, and the reader of one `[[actions]]` row of
// the manifest with its messages.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"

namespace dravo::package {

/// Where an action's control goes; the numbers are the stored slot codes.
enum class ActionSlot : std::uint8_t {
    Button = 0,
    LeftTap = 1,
    RightTap = 2,
    Off = 3,
    Right = 4,
    Left = 5,
};

/// The manifest name of a slot ("button", "left_tap", ...).
std::string_view action_slot_name(ActionSlot slot);
/// The slot of a manifest name, or none.
std::optional<ActionSlot> action_slot_from_name(std::string_view name);

/// One action: a built-in ("jump", "primary", "interact"), an engine or block action, or a
/// game action declared in the manifest.
struct ActionDef {
    std::string id;
    /// The name shown on the control.
    std::string label;
    /// A built-in icon name; empty for none.
    std::string icon;
    /// The desktop key (one Unicode scalar), if any.
    std::optional<char32_t> key;
    /// Ordering of the controls (1 is the most used).
    std::uint8_t priority = 5;
    /// Whether the action matters while held.
    bool hold = false;
    ActionSlot slot = ActionSlot::Button;
    /// The row's `cooldown`, `move` and `when` entries as read, sorted by key.
    DataMap press;

    bool operator==(const ActionDef&) const = default;
};

/// A check of a declared move table at `path`; gives the one problem it finds, if any.
using MoveCheck =
    std::function<std::optional<Issue>(const DataValue& move, const std::string& path)>;

/// An action with the defaults: the label is the id, priority 5, button slot, no press.
ActionDef new_action(std::string id);

/// Reads one `[[actions]]` row; appends every problem at `path` (plus "." and the key) to
/// `issues`. None when the row is not a table or has no usable id. `check_move`, when set,
/// checks the press's `move` table.
std::optional<ActionDef> parse_action(const DataValue& row, const std::string& path, Issues& issues,
                                      const MoveCheck& check_move = {});

/// The table form of an action; reading it back with `parse_action` gives the same action.
DataValue action_to_table(const ActionDef& action);

}  // namespace dravo::package
