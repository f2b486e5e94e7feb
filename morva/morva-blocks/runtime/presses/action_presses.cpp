/*
 * Matches queued press events to actions by number instead of by name. A holder keeps a list of
 * names and a parallel list of ids; `refresh` fills both, and the matching methods only compare
 * against them. Call `refresh` before matching, because ids found earlier may have since passed to
 * another action.
 */
#include "morva/morva-blocks/runtime/presses/action_presses.h"

#include <string_view>

#include "morva/morva-world/blocks/world_events.h"

namespace morva::blocks {

namespace {

// The source name under which scripts and blocks name presses.
constexpr std::string_view actions_source = "actions";

}  // namespace

const FieldTable<ActionPressed>& ActionPressed::table() {
    static const auto table = field_table<ActionPressed>(
        field("player", &ActionPressed::player, schema::FieldType::entity()));
    return table;
}

bool is_engine_press(const BlockEvent& e, std::uint32_t press) {
    return e.block_index == world::action_events && e.event_index == press;
}

bool is_action_press(const BlockEvent& e) { return e.block_index == world::action_events; }

void ActionPresses::refresh(const world::World& world, const std::shared_ptr<const void>& owner,
                            std::span<const std::string> names) {
    const std::size_t seen = world::action_ids_changes(world);
    // Owners are compared by control block, not address. An expired or empty owner never counts as
    // the same, so a null owner takes the names anew on every call.
    const bool same_owner =
        !owner_.expired() && !owner_.owner_before(owner) && !owner.owner_before(owner_);
    if (same_owner && seen == names_seen_) return;
    // Under an unchanged owner the `names` argument is ignored, even if its contents differ.
    if (!same_owner) {
        owner_ = owner;
        names_.assign(names.begin(), names.end());
    }
    names_seen_ = seen;
    ids_.clear();
    ids_.reserve(names_.size());
    for (const std::string& name : names_) {
        const world::EventHandle h = world::find_world_event(world, actions_source, name);
        // An unfound name still gets an entry, which keeps `ids_` in step with `names_`.
        ids_.push_back(h.block == world::action_events ? h.event : BlockEvent::no_index);
    }
}

bool ActionPresses::presses(const BlockEvent& e, std::size_t which) const {
    if (which >= names_.size()) return false;
    // Without the `no_index` test, an event lacking an id would match an action that has none yet.
    return e.block_index == world::action_events && ids_[which] != BlockEvent::no_index &&
           e.event_index == ids_[which];
}

std::optional<std::size_t> ActionPresses::pressed(const BlockEvent& e) const {
    if (!is_action_press(e)) return std::nullopt;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        if (presses(e, k)) return k;
    }
    return std::nullopt;
}

}  // namespace morva::blocks
