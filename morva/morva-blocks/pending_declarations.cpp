#include "morva/morva-blocks/pending_declarations.h"

#include <algorithm>
#include <string_view>

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/teams/teams_block.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-blocks/settings/settings_steps.h"

namespace morva::blocks {

namespace {

// Without any currency row no player holds resources.
void prune_unused_resources(BlockConfig& own, std::span<const BlockConfig>) {
    bool any_row = false;
    for (const auto& rows : own.table_rows) any_row = any_row || !rows.empty();
    if (!any_row) drop_component(own, "Resources");
}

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
    {"currency", {.prune_after_tables = prune_unused_resources}},
    {"emotes", {.later_check = {check_emote_settings, false, 60}}},
    {"progression", {.filter = progression_settings_filter,
                     .rules = progression_settings_rules}},
    {"quests", {.later_check = {check_quest_settings, false, 10}}},
    {"teams", {.rules = teams_settings_rules}},
    {"trading", {.later_check = {check_trading_settings, false, 70}}},
};
// clang-format on

// The blocks whose natives check their own arguments.
constexpr std::string_view pending_own_arguments[] = {"abilities", "chat", "quests"};

// The blocks whose `setClock` takes the game host's clock.
constexpr std::string_view pending_clock_setters[] = {"leaderboards", "quests"};

struct PendingService {
    std::string_view block;
    HostService service;
};

constexpr PendingService pending_services[] = {
    {"leaderboards", HostService::leaderboards},
    {"trading", HostService::trades},
};

struct PendingEvent {
    std::string_view block, event;
    KnownEvent known;
};

constexpr PendingEvent pending_events[] = {
    {"chat", "Message", KnownEvent::chat_message},
    {"chat", "System", KnownEvent::chat_system},
    {"player_controller", "Bounced", KnownEvent::bounced},
    {"player_controller", "Launched", KnownEvent::launched},
    {"player_controller", "ModeChanged", KnownEvent::mode_changed},
    {"player_controller", "MoveChanged", KnownEvent::move_changed},
    {"player_controller", "SpectateStep", KnownEvent::spectate_step},
    {"player_controller", "Teleported", KnownEvent::teleported},
    {"scoreboard", "Won", KnownEvent::scoreboard_won},
    {"spawning", "Spawned", KnownEvent::spawned},
    {"sprites", "Finished", KnownEvent::sprite_finished},
    {"vehicles", "Exited", KnownEvent::vehicle_exited},
};

template <typename T>
void fill(T& own, const T& pending) {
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
        if (!own.later_check.check) own.later_check = entry.steps.later_check;
    }
    block.checks_own_arguments =
        block.checks_own_arguments || listed(pending_own_arguments, block.name);
    if (block.clock_setter.empty() && listed(pending_clock_setters, block.name))
        block.clock_setter = "setClock";
    for (const PendingService& entry : pending_services) {
        if (entry.block == block.name && block.host_service == HostService::none)
            block.host_service = entry.service;
    }
    for (const PendingEvent& entry : pending_events) {
        if (entry.block != block.name) continue;
        for (EventDecl& event : block.events) {
            if (event.name == entry.event && event.known == KnownEvent::none)
                event.known = entry.known;
        }
    }
}

void add_pending_declarations(std::span<BlockDescriptor> blocks) {
    for (BlockDescriptor& block : blocks) add_pending_declarations(block);
}

}  // namespace morva::blocks
