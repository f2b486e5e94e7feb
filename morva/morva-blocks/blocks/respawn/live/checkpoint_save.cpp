/*
 * Reads and writes the one save key that holds a player's checkpoint order. Ordinary progress goes
 * through a write that only raises the value and waits for the restore, while the restore itself
 * uses an exact write that may lower it.
 */
#include "morva/morva-blocks/blocks/respawn/live/checkpoint_save.h"

#include <cmath>
#include <limits>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"

namespace morva::blocks {

namespace {
constexpr std::string_view save_key = "respawn.checkpoint";
}  // namespace

std::optional<std::int64_t> saved_checkpoint(const world::World& world, ScriptId player) {
    const auto value = player_key(world, player, save_key);
    if (!value) return std::nullopt;
    if (const auto* i = value->as_int()) return *i;
    const auto* f = value->as_float();
    if (!f || !std::isfinite(*f)) return std::nullopt;
    const double cut = std::trunc(*f);
    // The bound is 2^63, one above the largest 64-bit integer; casting a double that large would
    // be undefined, so it is clamped.
    if (cut >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (cut <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(cut);
}

void persist_checkpoint(world::World& world, ScriptId player, std::int64_t order) {
    const CheckpointsRestored* restored = world.store.resource<CheckpointsRestored>();
    // Progress made before the restore is not lost: the restore stores it itself.
    if (!restored || !restored->ids.contains(player)) return;
    if (!read_respawn_settings(world).save_checkpoints) return;
    const auto saved = saved_checkpoint(world, player);
    if (saved && *saved >= order) return;
    (void)set_player_key(world, player, save_key, Value::integer(order));
}

void store_checkpoint(world::World& world, ScriptId player, std::int64_t order) {
    const Value want = Value::integer(order);
    const auto held = player_key(world, player, save_key);
    // Skips the write when nothing would change.
    if (held && block_values_equal(*held, want)) return;
    (void)set_player_key(world, player, save_key, want);
}

}  // namespace morva::blocks
