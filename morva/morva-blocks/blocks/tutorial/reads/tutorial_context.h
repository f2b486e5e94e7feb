#pragma once
// The tutorial block's context in a world: its settings, its tutorials read once from its
// tables, its kind, the handles of its events and, per step, the event or action the step lasts
// until; built once per world when its blocks are set and never changed after. The reads here
// answer references, spans and views: nothing is copied per call or tick.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_settings.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What one step lasts until, found once.
struct TutorialUntil {
    /// The block event of an `event:` step; none for other steps and for an event of a block
    /// the game does not use.
    std::optional<world::EventHandle> event;
    /// Where that event's payload names the player it is about: its `player` field, else its
    /// first entity field; none when it has neither.
    std::optional<std::size_t> event_player;
    /// The place of an `action:` step's action among the context's action names.
    std::optional<std::size_t> action;
};

/// The tutorial block in one world.
struct TutorialContext {
    TutorialSettings settings;
    /// The `auto` setting trimmed (see `auto_tutorial`).
    std::string auto_id;
    /// The game's tutorials, read once from the block's tables.
    std::vector<Tutorial> tutorials;
    /// Per tutorial and step (in the order of `tutorials` and their steps), what it lasts until.
    std::vector<std::vector<TutorialUntil>> untils;
    /// The actions steps last until, each name once.
    std::vector<std::string> action_names;
    world::KindIndex tutorial = 0;
    world::EventHandle step_started, step_done, finished, skipped;
    /// The zone block's entries, for steps that last until the player enters a zone.
    std::optional<world::EventHandle> zone_entered;
    /// The zone block's `Zone`, which a step's zone entity must hold.
    std::optional<world::KindIndex> zone;
};

/// Builds the context of the world's tutorial block.
TutorialContext resolve_tutorial_context(world::ContextResolver& r);

/// The world's tutorial context; null when the game does not use the block.
inline const TutorialContext* tutorial_context(const world::World& world) {
    return world::block_context<TutorialContext>(world);
}

/// The settings of the world's tutorial block (the declared defaults without the block).
const TutorialSettings& read_tutorial_settings(const world::World& world);

/// The game's tutorials (none when the game does not use the block).
std::span<const Tutorial> world_tutorials(const world::World& world);

/// The tutorial of that id; null when none has it.
const Tutorial* tutorial_by_id(std::span<const Tutorial> tutorials, std::string_view id);

/// A player's running tutorial read where its `Tutorial` component is held: the id is a view
/// into the component, valid until the component changes.
struct HeldTutorial {
    std::string_view id;
    std::int64_t step = 0;
    double started = 0;
};

/// The player's running tutorial; none without the component or with an empty id.
std::optional<HeldTutorial> held_tutorial(const world::World& world, const TutorialContext& c,
                                          ScriptId player);

/// The current step of a running tutorial and what it lasts until; null when the tutorial or
/// the step no longer exists.
struct CurrentStep {
    const Tutorial* tutorial = nullptr;
    const TutorialStep* step = nullptr;
    const TutorialUntil* until = nullptr;
};
CurrentStep current_step(const TutorialContext& c, std::string_view id, std::int64_t step);

}  // namespace morva::blocks
