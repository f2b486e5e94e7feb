#pragma once
// The quests block's context in a world: its settings, its quests read once from the
// `[[quests]]` and `[[quest_steps]]` rows, its `QuestLog` kind, the handles of its events and of
// the functions that pay rewards; built once per world when its blocks are set and never
// changed after.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/quests/quests_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct QuestsContext {
    QuestsSettings settings;
    /// In row order.
    std::vector<QuestDef> quests;
    /// The text ids of the `[[quests]]` rows, in row order.
    std::vector<std::string> quest_ids;
    /// The place in `quests` of each id's first definition, so that a call over a long log
    /// finds each quest without a walk of the table.
    std::map<std::string, std::size_t, std::less<>> first_by_id;
    world::KindIndex quest_log = 0;
    world::EventHandle started, step_done, completed, abandoned, changed, log_requested;
    /// Rewards: none for a block the game does not use.
    std::optional<world::BlockFunctionHandle> add_xp, add_coins, give_item;
};

/// Builds the context of the world's quests block.
QuestsContext resolve_quests_context(world::ContextResolver& r);

/// The world's quests context; null when the game does not use the block.
inline const QuestsContext* quests_context(const world::World& world) {
    return world::block_context<QuestsContext>(world);
}

/// The settings of the world's quests block (the defaults when the game does not use it).
const QuestsSettings& quests_settings_of(const world::World& world);

/// The definitions of the world's quests block, held by the context; empty without the block.
const std::vector<QuestDef>& world_quests(const world::World& world);

/// The first definition of the quest `id` in the world's quests block; null when there is none.
const QuestDef* first_quest_def(const world::World& world, std::string_view id);

}  // namespace morva::blocks
