/*
 * Tests one action against its rules and returns at the first one broken, so the order of the
 * tests decides which message is shown. The built-in actions take a short branch that looks at key
 * and label length; other ids go on to the rules for slot, label, icon, key and priority.
 */
#include "dravo/dravo-package/action_rules.h"

#include <fmt/format.h>

#include "dravo/dravo-package/name_rules.h"
#include "lib/base/text.h"

namespace dravo::package {

namespace {

constexpr std::size_t max_label_chars = 24;

bool is_built_in(std::string_view id) {
    return id == "jump" || id == "primary" || id == "interact";
}

/// A lowercase letter a to z that is none of `refused`.
bool is_key_allowed(char32_t key, std::string_view refused) {
    // The range test comes first, so the narrowing cast only ever sees an ASCII letter.
    return key >= 'a' && key <= 'z' &&
           refused.find(static_cast<char>(key)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> validate_action(const ActionDef& action) {
    const std::string& id = action.id;
    if (!is_plain_name(id, 1, 16, false, "_"))
        return fmt::format("action id \"{}\" must match [a-z_]{{1,16}}", id);
    const std::size_t label_chars = base::count_chars(action.label);
    // A built-in may have an empty label, sit in the Off slot and use the keys e and f, all of
    // which are refused for other ids further down.
    if (is_built_in(id)) {
        if (action.key && !is_key_allowed(*action.key, "wasdh")) {
            return fmt::format("{}: key must be a lowercase letter other than w, a, s, d and h",
                               id);
        }
        if (label_chars > max_label_chars) {
            return fmt::format("{}: label must be at most {} characters", id, max_label_chars);
        }
        return std::nullopt;
    }
    if (action.slot == ActionSlot::Off) {
        return fmt::format("{}: only a built-in can be off; Actions.show hides a game action", id);
    }
    // These two ids are not in is_built_in, so they reach this point and are refused whatever
    // their other fields hold.
    if (id == "move" || id == "look") return fmt::format("\"{}\" is a built-in action", id);
    if (label_chars < 1 || label_chars > max_label_chars) {
        return fmt::format("{}: label must be 1 to {} characters", id, max_label_chars);
    }
    if (!is_icon_name(action.icon)) {
        return fmt::format("{}: icon must be an icon name like \"reload\"", id);
    }
    if (action.key && !is_key_allowed(*action.key, "wasdefh")) {
        return fmt::format("{}: key must be a lowercase letter other than w, a, s, d, e, f and h",
                           id);
    }
    if (action.priority < 1 || action.priority > 9) {
        return fmt::format("{}: priority must be 1 to 9", id);
    }
    return std::nullopt;
}

}  // namespace dravo::package
