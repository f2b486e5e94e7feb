#pragma once
// The tutorial runtime: at most one running tutorial per player, on one step, kept in the
// replicated `Tutorial` component; the game's `auto` tutorial started once per stay (after the
// player's save has loaded when one is being fetched); steps moved on by their conditions, by
// `skip_after` and by scripts; the Skip of the step card; and tutorials done, kept for the stay
// and as the saved flag `tutorial.<id>` once the player's save is loaded. A flag write the
// store refuses stays in memory and is written again at the next tutorial that ends. Times are
// world seconds.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "morva/morva-blocks/blocks/tutorial/reads/tutorial_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What the block keeps for the stay.
struct TutorialProgress {
    /// Tutorials finished or skipped, per player.
    std::map<ScriptId, std::set<std::string, std::less<>>> done;
    /// Players whose auto start has been decided.
    std::set<ScriptId> considered;
    /// Players whose done tutorials have been copied into their loaded save.
    std::set<ScriptId> synced;
};

/// The step card of a running tutorial.
struct TutorialStepCard {
    std::string id;
    std::string text;
    std::string desktop;
    StepPointer pointer;
    /// The entity a pointer of that kind names, when it names a live one.
    std::optional<ScriptId> entity;
    std::uint64_t step = 1;
    std::uint64_t total = 0;
    bool skippable = true;
    bool dim = true;
};

/// The player's running tutorial as its `Tutorial` component holds it; none without one.
std::optional<TutorialRecord> tutorial_state(const world::World& world, ScriptId player);

/// Writes the state (none: no tutorial) when it differs from the component's.
void set_tutorial_state(world::World& world, ScriptId player,
                        const std::optional<TutorialRecord>& state);

bool start_tutorial(world::World& world, ScriptId player, std::string_view id);
bool advance_tutorial(world::World& world, ScriptId player);
bool skip_tutorial(world::World& world, ScriptId player);
bool is_tutorial_done(const world::World& world, ScriptId player, std::string_view id);

/// The card of the player's running tutorial; none when there is none to show.
std::optional<TutorialStepCard> tutorial_card_for(const world::World& world, ScriptId player);

/// A Skip from the step card: a menu pick whose id is the running tutorial's, when skippable.
void tutorial_ui_reply(world::World& world, ScriptId player, const dravo::net::UiReply& reply);

/// A script opened a menu of that kind for the player.
void tutorial_menu_opened(world::World& world, ScriptId player, std::string_view kind);

/// The block's system: save sync, auto start and the timed conditions.
void tutorial_steps_system(world::World& world);

/// The block-events hook: action presses, zone entries and block events about the player.
void tutorial_on_events(world::World& world, std::span<const BlockEvent> events);

void tutorial_on_player_left(world::World& world, ScriptId player);

}  // namespace morva::blocks
