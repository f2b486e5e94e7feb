#pragma once
// How blocks hear presses of actions. The world queues each press with ids (the source's id
// `world::action_events` and the action's press id, see `world::ActionEvents`), so a block
// matches a press by its ids, never taking another block's event of the same names for one.
//
// The engine's three presses have fixed ids. Any other action's id exists only once a client has
// listed the action, so a block keeps its actions' ids in an `ActionPresses` of its own (a world
// resource), which finds them again only when the world's action ids have changed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A press's payload as the world queues it: the pressing player first (then, in a game with
/// places, the owner of the place the player is in).
struct ActionPressed {
    std::optional<ScriptId> player;
    bool operator==(const ActionPressed&) const = default;
    static const FieldTable<ActionPressed>& table();
};

/// Whether the event is a press of one of the engine's actions (`world::jump_press`,
/// `world::primary_press` or `world::interact_press`).
bool is_engine_press(const BlockEvent& e, std::uint32_t press);

/// Whether the event is a press of any action.
bool is_action_press(const BlockEvent& e);

/// The press ids of a list of action names in one world.
class ActionPresses {
  public:
    /// Takes the names when `owner` (the block's context the names come from) is new, and finds
    /// their ids again when the names were taken or the world's action ids have changed.
    void refresh(const world::World& world, const std::shared_ptr<const void>& owner,
                 std::span<const std::string> names);
    /// The same with the world's context of the block that registered `C` as the owner.
    template <typename C>
    void refresh(const world::World& world, std::span<const std::string> names) {
        static const std::shared_ptr<const void> none;
        const std::uint32_t slot = world::ContextSlot<C>::index;
        refresh(world, slot < world.contexts.size() ? world.contexts[slot] : none, names);
    }
    /// Whether the event is a press of the action at that place among the names.
    bool presses(const BlockEvent& e, std::size_t which) const;
    /// The first place among the names of the action the event presses; none when it presses
    /// none of them.
    std::optional<std::size_t> pressed(const BlockEvent& e) const;

  private:
    /// The owner held weakly: a context built anew is another owner even at the same address.
    std::weak_ptr<const void> owner_;
    std::size_t names_seen_ = 0;
    std::vector<std::string> names_;
    std::vector<std::uint32_t> ids_;
};

}  // namespace morva::blocks
