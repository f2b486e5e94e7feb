/*
 * Completes block declarations from three constant tables keyed by block name: settings steps,
 * blocks that check their own arguments, and tags for known events. The span overload runs the
 * single-block one on each declaration in turn. What a declaration already sets wins over the
 * tables, which is why a second run finds nothing left to change.
 */
#include "morva/morva-blocks/pending_declarations.h"

#include <algorithm>
#include <string_view>

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-blocks/settings/settings_steps.h"

namespace morva::blocks {

namespace {

// One block's fallback steps. A step the entry does not name stays empty, and copying an empty
// step over an unset one has no effect.
struct PendingSteps {
    std::string_view block;
    SettingsSteps steps;
};

// The later checks' ranks keep the order in which a game hears of its faults: the quest checks
// first, then npcs, abilities, tutorial, pets (its own declaration), emotes and trading; after
// the kits' checks, the lobby's.
// clang-format off
const PendingSteps pending_steps[] = {
    {"abilities", {.later_check = {check_abilities_settings, false, 30}}},
    {"avatar", {.rewrite = avatar_settings_rewrite}},
    {"camera", {.rewrite = camera_settings_rewrite}},
};
// clang-format on

// The blocks whose natives check their own arguments.
constexpr std::string_view pending_own_arguments[] = {"abilities"};

struct PendingEvent {
    std::string_view block, event;
    KnownEvent known;
};

constexpr PendingEvent pending_events[] = {
    {"player_controller", "Bounced", KnownEvent::bounced},
    {"player_controller", "Launched", KnownEvent::launched},
    {"player_controller", "ModeChanged", KnownEvent::mode_changed},
    {"player_controller", "MoveChanged", KnownEvent::move_changed},
    {"player_controller", "SpectateStep", KnownEvent::spectate_step},
    {"player_controller", "Teleported", KnownEvent::teleported},
    {"spawning", "Spawned", KnownEvent::spawned},
    {"sprites", "Finished", KnownEvent::sprite_finished},
    {"vehicles", "Exited", KnownEvent::vehicle_exited},
};

template <typename T>
void fill(T& own, const T& pending) {
    // T needs a truth test that is false while unset, as a null function pointer's is.
    if (!own) own = pending;
}

bool listed(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void add_pending_declarations(BlockDescriptor& block) {
    for (const PendingSteps& entry : pending_steps) {
        if (entry.block != block.name) continue;
        SettingsSteps& own = block.settings_steps;
        fill(own.rewrite, entry.steps.rewrite);
        fill(own.filter, entry.steps.filter);
        fill(own.rules, entry.steps.rules);
        fill(own.prune_after_settings, entry.steps.prune_after_settings);
        fill(own.prune_after_tables, entry.steps.prune_after_tables);
        // The check is tested through its function but copied whole, so the flag and the rank (30
        // for abilities) arrive together with it.
        if (!own.later_check.check) own.later_check = entry.steps.later_check;
    }
    // The flag can be turned on here but not off: a block missing from the list keeps the value it
    // declared.
    block.checks_own_arguments =
        block.checks_own_arguments || listed(pending_own_arguments, block.name);
    for (const PendingEvent& entry : pending_events) {
        if (entry.block != block.name) continue;
        for (EventDecl& event : block.events) {
            // Both block and event name must match, so an event called Finished in a block other
            // than sprites is left alone, and an event that already has a tag keeps it.
            if (event.name == entry.event && event.known == KnownEvent::none)
                event.known = entry.known;
        }
    }
}

void add_pending_declarations(std::span<BlockDescriptor> blocks) {
    for (BlockDescriptor& block : blocks) add_pending_declarations(block);
}

}  // namespace morva::blocks
