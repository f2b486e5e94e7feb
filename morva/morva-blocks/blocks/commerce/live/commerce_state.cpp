/*
 * Keeps receipts and owned passes in one world resource that is created on the first write. Reads
 * go through the const accessor and treat a missing resource as nothing owned and nothing
 * honoured.
 */
#include "morva/morva-blocks/blocks/commerce/live/commerce_state.h"

namespace morva::blocks {

const CommerceState* commerce_state(const world::World& world) {
    return world.store.resource<CommerceState>();
}

CommerceState& commerce_state_mut(world::World& world) {
    if (CommerceState* state = world.store.resource_mut<CommerceState>()) return *state;
    // Looked up again after the insert so that the reference names the stored record and not the
    // temporary.
    world.store.insert_resource(CommerceState{});
    return *world.store.resource_mut<CommerceState>();
}

bool owns_product(const world::World& world, ScriptId player, std::string_view product) {
    const CommerceState* state = commerce_state(world);
    if (!state) return false;
    const auto owned = state->owned.find(player);
    return owned != state->owned.end() && owned->second.contains(product);
}

void carry_receipts(const world::World& from, world::World& to) {
    const CommerceState* old = commerce_state(from);
    // Returning early avoids creating an empty record in the new world.
    if (!old || old->receipts.empty()) return;
    CommerceState& next = commerce_state_mut(to);
    next.receipts.insert(old->receipts.begin(), old->receipts.end());
}

}  // namespace morva::blocks
