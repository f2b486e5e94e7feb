/*
 * Keeps the game's action list as one resource of the world's store and works out, on request, the
 * longer list the action bar has to hold. The merge takes the list by value, adds hold actions for
 * the moves that are switched on, then lets the blocks' hooks append theirs. Storing does no
 * merging, so reading the list back gives just what was stored. The bar check runs the same merge
 * and looks at the length, so an action's place in the merged order decides whether it falls off
 * the end.
 */
#include "morva/morva-world/actions/actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move_settings.h"

namespace morva::world {

namespace {

// Whether the game's player controller switches on any of the moves.
bool any_move(const World& world, std::initializer_list<MoveKind> kinds) {
    const std::uint16_t moves = read_move_settings(world).moves;
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](MoveKind kind) { return has_move(moves, kind); });
}

// An action the list already holds keeps its label, icon, key, priority and place; only `hold` is
// switched on and the engine's version is dropped.
void add_hold_action(std::vector<ActionDef>& actions, ActionDef action) {
    for (ActionDef& held : actions) {
        if (held.id == action.id) {
            held.hold = true;
            return;
        }
    }
    actions.push_back(std::move(action));
}

ActionDef engine_action(std::string id, std::string label, std::string icon,
                        std::optional<char32_t> key, std::uint8_t priority) {
    ActionDef a = dravo::package::new_action(std::move(id));
    a.label = std::move(label);
    a.icon = std::move(icon);
    a.key = key;
    a.hold = true;
    a.priority = priority;
    return a;
}

}  // namespace

void insert_actions(World& world, std::vector<ActionDef> actions) {
    world.store.insert_resource(GameActions{std::move(actions)});
}

std::vector<ActionDef> game_actions(const World& world) {
    const GameActions* held = world.store.resource<GameActions>();
    return held ? held->actions : std::vector<ActionDef>{};
}

std::vector<ActionDef> add_move_actions(World& world, std::vector<ActionDef> actions) {
    if (any_move(world, {MoveKind::sprint})) {
        add_hold_action(actions, engine_action("sprint", "Sprint", "boot", std::nullopt, 2));
    }
    if (any_move(world, {MoveKind::crouch, MoveKind::slide, MoveKind::swim})) {
        add_hold_action(actions, engine_action("crouch", "Crouch", "arrow", U'c', 3));
    }
    // The hooks are copied out before the first is called: each gets a mutable world, and a change
    // to `world.blocks` during a loop over it would break the iteration.
    std::vector<std::function<void(World&, std::vector<ActionDef>&)>> hooks;
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.add_actions) hooks.push_back(config.descriptor.add_actions);
    }
    // Each hook sees the list so far, so that its actions keep clear of the game's keys; an
    // action it appends under an id the list already holds is dropped.
    for (const auto& hook : hooks) {
        const std::size_t before = actions.size();
        hook(world, actions);
        // An appended entry is compared with everything before it, so a hook that appends one id
        // twice loses the second too. After an erase `i` stays put, because the next entry has
        // moved into its place.
        for (std::size_t i = before; i < actions.size();) {
            const bool listed =
                std::any_of(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const ActionDef& a) { return a.id == actions[i].id; });
            if (listed) {
                actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    return actions;
}

dravo::package::Issues check_actions(World& world, const std::vector<ActionDef>& actions) {
    std::vector<ActionDef> merged = add_move_actions(world, actions);
    // Exactly 32 actions still pass. With 33, the loop below starts at index 32 and names that one
    // action.
    if (merged.size() <= action_bar_size) return {};
    std::string dead;
    for (std::size_t i = action_bar_size; i < merged.size(); ++i) {
        if (!dead.empty()) dead += ", ";
        dead += merged[i].id;
    }
    return {{"tovlen.toml: actions",
             fmt::format("{} actions with the blocks' own; only the first {} work, so {} never "
                         "press: declare fewer or turn off a block's",
                         merged.size(), action_bar_size, dead)}};
}

}  // namespace morva::world
