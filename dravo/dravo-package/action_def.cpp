/*
 * Turns one `[[actions]]` row into an ActionDef and back into a table. parse_action adds problems
 * to the caller's list and reads on, so a bad key, priority, hold or slot leaves its default in
 * the action and one call can report several problems. A returned action therefore does not mean
 * that the row was valid; the caller must look at the list as well. action_to_table writes
 * optional fields just where they differ from the defaults of new_action, and parse_action fills
 * the rest in again.
 */
#include "dravo/dravo-package/action_def.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "dravo/dravo-package/row_fields.h"
#include "lib/base/text.h"

namespace dravo::package {

namespace {

// Each name sits at the number of its ActionSlot, so "off" is at 3 and "right" at 4. Both lookups
// below rely on this order, one indexing by the enum and the other casting the index back.
constexpr std::array<std::string_view, 6> slot_names = {"button", "left_tap", "right_tap",
                                                        "off",    "right",    "left"};

constexpr std::array<std::string_view, 10> action_keys = {
    "id", "key", "icon", "hold", "slot", "move", "when", "label", "priority", "cooldown"};

/// The longest cooldown an action may declare (s).
constexpr double max_cooldown_seconds = 600;

bool is_press_key(std::string_view key) {
    return key == "cooldown" || key == "move" || key == "when";
}

bool is_builtin_action(std::string_view id) {
    return id == "interact" || id == "primary" || id == "jump";
}

}  // namespace

std::string_view action_slot_name(ActionSlot slot) {
    return slot_names[static_cast<std::size_t>(slot)];
}

std::optional<ActionSlot> action_slot_from_name(std::string_view name) {
    for (std::size_t i = 0; i < slot_names.size(); ++i) {
        if (slot_names[i] == name) return static_cast<ActionSlot>(i);
    }
    return std::nullopt;
}

ActionDef new_action(std::string id) {
    ActionDef action;
    // The label is copied before the next line moves the id away; in the other order it would copy
    // a moved-from string.
    action.label = id;
    action.id = std::move(id);
    return action;
}

std::optional<ActionDef> parse_action(const DataValue& row, const std::string& path, Issues& issues,
                                      const MoveCheck& check_move) {
    const DataMap* entries = row.as_map();
    if (entries == nullptr) {
        issues.push_back({path, "must be a table"});
        return std::nullopt;
    }
    auto at = [&](std::string_view key) { return fmt::format("{}.{}", path, key); };

    for (const DataEntry& entry : *entries) {
        if (std::find(action_keys.begin(), action_keys.end(), entry.key) == action_keys.end()) {
            issues.push_back({at(entry.key), "unknown key"});
        }
    }

    DataMap press;
    for (const DataEntry& entry : *entries) {
        if (is_press_key(entry.key)) press.push_back(entry);
    }
    // Sorting makes the stored press independent of the order in the row, which matters because
    // ActionDef's operator== compares the entries in sequence. It also puts the issues below in
    // the order cooldown, move, when. An entry that fails its check still stays in `press`.
    sort_entries_by_key(press);
    for (const DataEntry& entry : press) {
        if (entry.key == "cooldown") {
            const double* seconds = entry.value.as_number();
            // The negated range also refuses NaN, for which both comparisons are false. 0 and 600
            // pass, 600.5 does not.
            if (seconds == nullptr || !(*seconds >= 0 && *seconds <= max_cooldown_seconds)) {
                issues.push_back(
                    {at("cooldown"), fmt::format("must be 0 to {} seconds", max_cooldown_seconds)});
            }
        } else if (entry.key == "move") {
            if (check_move) {
                if (auto issue = check_move(entry.value, at("move"))) {
                    issues.push_back(std::move(*issue));
                }
            }
        } else {
            const std::string* when = entry.value.as_string();
            if (when == nullptr || (*when != "any" && *when != "grounded" && *when != "airborne")) {
                issues.push_back({at("when"), "must be any, grounded or airborne"});
            }
        }
    }

    std::optional<std::string> id = read_row_id(row, path, issues);
    if (!id) return std::nullopt;
    ActionDef action = new_action(std::move(*id));
    read_row_text(row, "label", path, action.label, issues);
    read_row_text(row, "icon", path, action.icon, issues);
    if (const DataValue* key = row.find("key")) {
        const std::string* text = key->as_string();
        if (text == nullptr) {
            // The UTF-8 test comes first, so characters are counted only in valid text; an empty
            // string and "ab" both fail the count.
            issues.push_back({at("key"), "must be a string"});
        } else if (!base::is_valid_utf8(*text) || base::count_chars(*text) != 1) {
            issues.push_back({at("key"), "must be one character"});
        } else {
            std::size_t pos = 0;
            action.key = base::decode_utf8(*text, pos);
        }
    }
    if (const DataValue* priority = row.find("priority")) {
        const double* number = priority->as_number();
        // The range test must precede the cast, because converting a double outside the range of
        // uint8_t is undefined. 5 passes, 5.5 and 256 are refused; 0 passes here, and
        // validate_action narrows the range to 1 to 9 for game actions.
        if (number != nullptr && *number >= 0 && *number <= 255 && std::floor(*number) == *number) {
            action.priority = static_cast<std::uint8_t>(*number);
        } else {
            issues.push_back({at("priority"), "must be a whole number"});
        }
    }
    if (const DataValue* hold = row.find("hold")) {
        if (hold->as_bool() != nullptr) {
            action.hold = *hold->as_bool();
        } else {
            issues.push_back({at("hold"), "must be true or false"});
        }
    }
    if (const DataValue* slot = row.find("slot")) {
        if (const std::string* name = slot->as_string()) {
            if (auto parsed = action_slot_from_name(*name)) {
                action.slot = *parsed;
            } else {
                issues.push_back({at("slot"), "must be button, right, left_tap, right_tap or off"});
            }
        } else {
            issues.push_back({at("slot"), "must be a string"});
        }
    }

    // The issue names the first press key in sorted order: a "jump" row with `when` and `cooldown`
    // is reported at `cooldown`. The action is still returned, without its press.
    if (!press.empty() && is_builtin_action(action.id)) {
        issues.push_back({at(press.front().key), "only a game action can declare a press"});
        press.clear();
    }
    action.press = std::move(press);
    return action;
}

DataValue action_to_table(const ActionDef& action) {
    DataMap table;
    table.push_back({"id", action.id});
    if (action.hold) table.push_back({"hold", true});
    if (!action.icon.empty()) table.push_back({"icon", action.icon});
    if (action.key) {
        std::string key;
        base::append_utf8(key, *action.key);
        table.push_back({"key", std::move(key)});
    }
    if (action.label != action.id) table.push_back({"label", action.label});
    // The 5 must stay equal to the default in ActionDef, or an omitted priority would be read back
    // as another value.
    if (action.priority != 5) table.push_back({"priority", static_cast<double>(action.priority)});
    if (action.slot != ActionSlot::Button) {
        table.push_back({"slot", std::string(action_slot_name(action.slot))});
    }
    for (const DataEntry& entry : action.press) table.push_back(entry);
    sort_entries_by_key(table);
    return DataValue(std::move(table));
}

}  // namespace dravo::package
