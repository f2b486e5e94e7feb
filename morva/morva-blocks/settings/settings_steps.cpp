#include "morva/morva-blocks/settings/settings_steps.h"

#include <fmt/format.h>

#include <iterator>

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/lobby/lobby_checks.h"
#include "morva/morva-blocks/blocks/npcs/npc_kinds.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/presses/press_checks.h"
#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::BlockTable;
using dravo::package::Issues;

namespace {

// The order of these tables is the order in which a game hears of its faults.
// clang-format off
constexpr LaterCheckEntry before_kits[] = {
    {"quests", check_quest_settings},
    {"npcs", check_npc_kinds},
    {"abilities", check_abilities_settings},
    {"tutorial", check_tutorial_settings},
    {"pets", check_pets_settings},
    {"emotes", check_emote_settings},
    {"trading", check_trading_settings},
    {"", check_purchase_settings},
};
// clang-format on

constexpr LaterCheckEntry after_kits[] = {
    {"lobby", check_lobby_settings},
    {"", check_primary_press},
};

struct TableRewrite {
    std::string_view table;
    RowRewrite rewrite;
};

constexpr TableRewrite table_rewrites[] = {
    {"pets", rewrite_pet_row},
    {"eggs", rewrite_egg_row},
};

}  // namespace

std::span<const LaterCheckEntry> later_checks_before_kits() { return before_kits; }
std::span<const LaterCheckEntry> later_checks_after_kits() { return after_kits; }

std::vector<BlockTable> rewrite_tables(std::span<const BlockTable> tables, Issues& problems) {
    std::vector<BlockTable> copies(tables.begin(), tables.end());
    Issues found;
    for (BlockTable& table : copies) {
        for (const TableRewrite& entry : table_rewrites) {
            if (entry.table != table.name) continue;
            for (std::size_t i = 0; i < table.rows.size(); ++i) {
                entry.rewrite(
                    table.rows[i],
                    fmt::format("{}: {}[{}]", dravo::package::manifest_name, table.name, i), found);
            }
        }
    }
    for (auto& issue : found) problems.push_back(std::move(issue));
    return copies;
}

void drop_component(BlockConfig& config, std::string_view component) {
    std::erase_if(config.descriptor.components,
                  [&](const BlockComponent& c) { return c.name == component; });
}

void prune_after_settings(std::span<BlockConfig> configs) {
    BlockConfig* build = config_to_change(configs, "build");
    if (build && find_config(configs, "plots")) drop_component(*build, "Plot");
}

void prune_after_tables(std::span<BlockConfig> configs) {
    if (BlockConfig* currency = config_to_change(configs, "currency")) {
        bool any_row = false;
        for (const auto& rows : currency->table_rows) any_row = any_row || !rows.empty();
        if (!any_row) drop_component(*currency, "Resources");
    }
    if (BlockConfig* npcs = config_to_change(configs, "npcs")) {
        if (!npcs_settings_table().read(npcs->settings).floors) {
            drop_component(*npcs, "Lift");
            drop_component(*npcs, "Ladder");
        }
    }
}

}  // namespace morva::blocks
