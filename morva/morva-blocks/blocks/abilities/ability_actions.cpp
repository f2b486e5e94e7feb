/*
 * Turns ability rows into game actions and checks the rows by building those same actions. Keys
 * are settled over the whole table at once, because a default key depends on what the other rows
 * claim. The check therefore reads every row and builds every action before judging any of them,
 * and relies on both lists sharing the row index.
 */
#include "morva/morva-blocks/blocks/abilities/ability_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "dravo/dravo-package/action_rules.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"

namespace morva::blocks {

using dravo::package::ActionDef;
using dravo::package::Issue;
using dravo::package::Issues;

namespace {

// In kind order: dash, heal, projectile, area, shield, buff, custom, blink.
constexpr std::array<std::string_view, 8> kind_names = {"dash",   "heal", "projectile", "area",
                                                        "shield", "buff", "custom",     "blink"};
// Indexed by the numeric value of the kind, so the order must follow the enum, as in the names
// above.
constexpr std::array<std::string_view, 8> kind_icons = {"feather", "heart", "fire", "lightning",
                                                        "shield",  "star",  "wand", "ghost"};
constexpr std::string_view spare_keys = "qxzvcgty";

// Decodes from the start of the text only, so characters after the first have no effect; an empty
// key means the row leaves the choice open.
std::optional<char32_t> row_key(const AbilityRow& row) {
    const std::string_view key = row.key;
    if (key.empty()) return std::nullopt;
    std::size_t at = 0;
    return base::decode_utf8(key, at);
}

}  // namespace

std::vector<ActionDef> ability_action_defs(std::span<const AbilityRow> rows) {
    // Collects the keys of all rows first, so that a spare given to an early row can't collide
    // with a key set further down.
    std::set<char32_t> taken;
    for (const AbilityRow& row : rows) {
        if (auto key = row_key(row)) taken.insert(*key);
    }
    std::size_t next_spare = 0;
    std::vector<ActionDef> actions;
    actions.reserve(rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const AbilityRow& ability = rows[n];
        ActionDef action = dravo::package::new_action(ability.id);
        action.label = ability.label.empty() ? ability.id : ability.label;
        action.icon = ability.icon.empty()
                          ? std::string(kind_icons[static_cast<std::size_t>(ability.kind)])
                          : ability.icon;
        action.key = row_key(rows[n]);
        // The position in the spare list only moves forward, so no spare is given twice. With keys
        // "", "q", "" the first row skips q and gets x, and the third gets z. Once the spares run
        // out, the action stays without a key.
        while (!action.key && next_spare < spare_keys.size()) {
            const char32_t spare = static_cast<unsigned char>(spare_keys[next_spare++]);
            if (!taken.contains(spare)) action.key = spare;
        }
        action.hold = false;
        // Row 0 gets priority 1 and row 8 gets 9; later rows stay at 9.
        action.priority = static_cast<std::uint8_t>(std::min<std::size_t>(n + 1, 9));
        action.slot = dravo::package::ActionSlot::Right;
        actions.push_back(std::move(action));
    }
    return actions;
}

Issues check_ability_rows(std::string_view path, std::span<const ValueList> values) {
    static constexpr std::array<std::string_view, 7> built_in = {
        "move", "look", "jump", "sprint", "crouch", "primary", "interact"};
    const std::vector<AbilityRow> rows = read_ability_rows(values);
    const std::vector<ActionDef> actions = ability_action_defs(rows);
    Issues issues;
    std::set<std::string, std::less<>> earlier;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const AbilityRow& ability = rows[n];
        std::string message;
        // The first matching test wins, so a row with several problems reports just one of them.
        if (std::find(built_in.begin(), built_in.end(), ability.id) != built_in.end()) {
            message =
                fmt::format("\"{}\" is a built-in action; pick another ability id", ability.id);
        } else if (auto refusal = dravo::package::validate_action(actions[n])) {
            message = std::move(*refusal);
        } else if (earlier.contains(ability.id)) {
            message = fmt::format("duplicate ability id \"{}\"", ability.id);
        } else if ((ability.kind == AbilityKind::area || ability.kind == AbilityKind::buff) &&
                   ability.effect.empty()) {
            message = fmt::format("{}: a {} ability needs an effect", ability.id,
                                  kind_names[static_cast<std::size_t>(ability.kind)]);
        }
        if (!message.empty()) issues.push_back(Issue{fmt::format("{}[{}]", path, n), message});
        // Recorded even when the row was refused, so a later row with the same id still counts as
        // a duplicate.
        earlier.insert(ability.id);
    }
    return issues;
}

}  // namespace morva::blocks
