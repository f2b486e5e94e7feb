/*
 * Loads a player's stored `Inventory` values into an `InventoryState`, lets callers change that
 * copy and stores it back whole. The exception is `give_to_bar`, which edits the stored lists
 * directly when they pair up and falls back to the copy when they do not. Functions that report
 * changes do so after the new bar is in place, so a listener that reads the bar on `Changed` finds
 * the new contents. Slot indexes count from 0, while `equipped` counts from 1 with 0 for nothing.
 */
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::optional<world::KindIndex> inventory_kind(const world::World& world) {
    return world::kind_of(world, &InventoryContext::inventory);
}

// Where the slot lists stand among the `Inventory` values, for the change in place.
const std::size_t items_at = *InventoryState::table().position_of(&InventoryState::items);
const std::size_t counts_at = *InventoryState::table().position_of(&InventoryState::counts);

}  // namespace

std::optional<InventoryState> read_inventory(const world::World& world, ScriptId player) {
    const auto kind = inventory_kind(world);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, player, *kind);
    if (!values) return std::nullopt;
    InventoryState state = read_inventory_state(*values);
    // Callers such as `drop_slot` check an index against `items` only and then use it on `counts`,
    // so the shorter list is filled up here: three items with counts {4} read as {4, 0, 0}.
    if (state.counts.size() < state.items.size()) state.counts.resize(state.items.size(), 0);
    return state;
}

bool write_inventory(world::World& world, ScriptId player, const InventoryState& state) {
    const auto kind = inventory_kind(world);
    if (!kind) return false;
    return world::set_record(world, player, *kind, state);
}

namespace {

// The stored slot lists when every item is a text and every count an integer, paired one to
// one; null otherwise.
struct StoredSlots {
    const ValueList* items = nullptr;
    const ValueList* counts = nullptr;
};

// The pointers lead into `inventory` itself and hold only while those values stay unchanged.
// Failure gives both as null, so a caller need test just one of them.
StoredSlots paired_slots(const ValueList& inventory) {
    const ValueList* items = items_at < inventory.size() ? inventory[items_at].as_list() : nullptr;
    const ValueList* counts =
        counts_at < inventory.size() ? inventory[counts_at].as_list() : nullptr;
    if (!items || !counts || items->size() != counts->size()) return {};
    for (std::size_t i = 0; i < items->size(); ++i) {
        // Checking the type of every entry here is what lets `give_to_bar` dereference `as_str()`
        // and `as_int()` without testing them again.
        if (!(*items)[i].as_str() || !(*counts)[i].as_int()) return {};
    }
    return {items, counts};
}

}  // namespace

std::optional<std::int64_t> give_to_bar(world::World& world, ScriptId player, std::string_view item,
                                        std::int64_t count) {
    constexpr std::int64_t stack = 999;
    const auto kind = inventory_kind(world);
    const ValueList* stored = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!stored) return std::nullopt;
    const StoredSlots slots = paired_slots(*stored);
    if (!slots.items) {
        // The kind and the component were both found above, so this read yields a bar and can be
        // dereferenced.
        auto state = read_inventory(world, player);
        // Taken after the read has filled up short counts, so that filling alone does not count as
        // a change: with nothing placed, nothing is written and no event is queued.
        const InventoryState before = *state;
        const std::int64_t given = add_to_slots(*state, item, count);
        if (*state != before && write_inventory(world, player, *state)) {
            emit_inventory_changed(world, player);
        }
        return given;
    }
    // What each slot takes, worked out on the stored values before anything is written.
    const std::size_t n = slots.items->size();
    std::vector<std::int64_t> put(n, 0);
    // A negative count is treated as 0, which ends in the early return of 0 below.
    const std::int64_t want = std::max<std::int64_t>(count, 0);
    std::int64_t left = want;
    // The first pass tops up slots that already hold the item, the second opens empty ones. With
    // wood at {999, 999, 502, 0, 0}, giving 1000 puts 497 into the third slot and the other 503
    // into the fourth.
    for (const bool empty_pass : {false, true}) {
        for (std::size_t i = 0; i < n && left > 0; ++i) {
            const std::string& held = *(*slots.items)[i].as_str();
            if (empty_pass ? !held.empty() : held != item) continue;
            // `put[i]` is subtracted because an empty item name would match the same empty slot in
            // both passes.
            const std::int64_t room = stack - *(*slots.counts)[i].as_int() - put[i];
            const std::int64_t k = std::min(room, left);
            // Room is 0 for a full stack and negative for a stored count above 999; such a slot is
            // passed over, not cut down.
            if (k <= 0) continue;
            put[i] += k;
            left -= k;
        }
    }
    // Nothing fitted or nothing was asked for, so leave before asking for write access and before
    // any event.
    if (left == want) return 0;
    ValueList& bar = *world::component_values_mut(world, player, *kind);
    // The lists are fetched again through the writable values, as the pointers in `slots` are
    // read-only. `paired_slots` has already shown that both positions exist and hold lists.
    ValueList& items = *bar[items_at].as_list();
    ValueList& counts = *bar[counts_at].as_list();
    for (std::size_t i = 0; i < n; ++i) {
        if (put[i] == 0) continue;
        if (items[i].as_str()->empty()) *items[i].as_str() = item;
        // Adds to the stored count even in a slot that was empty, matching the room worked out
        // above from that same count.
        counts[i] = Value::integer(*counts[i].as_int() + put[i]);
    }
    emit_inventory_changed(world, player);
    return want - left;
}

std::optional<ValueList> saved_inventory(const world::World& world, ScriptId player) {
    const auto kind = inventory_kind(world);
    if (!kind) return std::nullopt;
    return world::get_component(world, player, *kind);
}

void restore_inventory(world::World& world, ScriptId player, const ValueList& saved) {
    const auto kind = inventory_kind(world);
    if (!kind) return;
    (void)world::apply_world_op(world, world::op::SetComponent{player, *kind, saved});
}

std::optional<std::string> equipped_item(const world::World& world, ScriptId player) {
    const auto state = read_inventory(world, player);
    if (!state || state->equipped < 1) return std::nullopt;
    // `equipped` 2 means `items[1]`; the test for values below 1 has to come first, or 0 would
    // wrap to a huge index.
    const auto at = static_cast<std::size_t>(state->equipped - 1);
    if (at >= state->items.size() || state->items[at].empty()) return std::nullopt;
    return state->items[at];
}

std::vector<std::pair<std::string, std::int64_t>> inventory_items(const world::World& world,
                                                                  ScriptId player) {
    std::vector<std::pair<std::string, std::int64_t>> summed;
    const auto state = read_inventory(world, player);
    if (!state) return summed;
    const std::size_t slots = std::min(state->items.size(), state->counts.size());
    for (std::size_t i = 0; i < slots; ++i) {
        const std::string& id = state->items[i];
        auto held = std::find_if(summed.begin(), summed.end(),
                                 [&](const auto& entry) { return entry.first == id; });
        // A known item is merged before the count is looked at; the tests for an empty id and for
        // a positive count only decide whether a new entry is opened.
        if (held != summed.end()) {
            held->second += state->counts[i];
        } else if (!id.empty() && state->counts[i] > 0) {
            summed.emplace_back(id, state->counts[i]);
        }
    }
    return summed;
}

bool drop_slot(world::World& world, ScriptId player, std::uint64_t slot) {
    const bool allow = inventory_settings_of(world).player_drop;
    auto state = read_inventory(world, player);
    if (!state || !allow || world::is_visitor(world, player)) return false;
    if (slot >= state->items.size() || state->items[slot].empty()) return false;
    // The name is moved out because the event needs it after the slot is emptied. A moved-from
    // string has no guaranteed content, hence the explicit `clear()`.
    const std::string item = std::move(state->items[slot]);
    state->items[slot].clear();
    const std::int64_t count = state->counts[slot];
    state->counts[slot] = 0;
    // The slot counts from 0 and `equipped` from 1, so dropping slot 1 unequips 2. Testing for at
    // least 1 first keeps a negative value from turning into a large unsigned one.
    if (state->equipped >= 1 && static_cast<std::uint64_t>(state->equipped) == slot + 1) {
        state->equipped = 0;
    }
    // All edits so far were made on the copy, so a refused write leaves the stored bar as it was
    // and no event goes out.
    if (!write_inventory(world, player, *state)) return false;
    emit_inventory_changed(world, player);
    world::emit_event(world, &InventoryContext::dropped, ItemsDropped{player, item, count});
    return true;
}

std::size_t bar_slots(const world::World& world) {
    return static_cast<std::size_t>(inventory_settings_of(world).slots);
}

InventoryState empty_bar(std::size_t n) {
    InventoryState state;
    state.items.assign(n, std::string());
    state.counts.assign(n, 0);
    return state;
}

}  // namespace morva::blocks
