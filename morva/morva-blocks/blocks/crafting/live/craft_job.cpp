/*
 * Stores a player's timed craft as three save keys and reads it back, tolerating bad values. The
 * recipe key alone decides whether a job exists; amounts that are missing or unusable read as
 * zero. Keeping a job overwrites the earlier one, so a player has at most one.
 */
#include "morva/morva-blocks/blocks/crafting/live/craft_job.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

constexpr const char* recipe_key = "craft.recipe";
constexpr const char* owed_key = "craft.owed";
constexpr const char* left_key = "craft.left";

}  // namespace

void keep_craft_job(world::World& world, ScriptId player, std::string_view recipe,
                    std::int64_t owed, double left) {
    if (!is_save_loaded(world, player)) return;
    (void)set_player_key(world, player, recipe_key, Value::string(std::string(recipe)));
    (void)set_player_key(world, player, owed_key, Value::number(static_cast<double>(owed)));
    (void)set_player_key(world, player, left_key, Value::number(std::max(left, 0.0)));
}

void drop_craft_job(world::World& world, ScriptId player) {
    if (!is_save_loaded(world, player)) return;
    for (const char* key : {recipe_key, owed_key, left_key}) {
        // Only keys that are present are cleared, so dropping when no job is kept writes nothing.
        if (player_key(world, player, key)) (void)set_player_key(world, player, key, std::nullopt);
    }
}

std::optional<KeptCraft> kept_craft_job(const world::World& world, ScriptId player) {
    const auto recipe = player_key(world, player, recipe_key);
    const std::string* id = recipe ? recipe->as_str() : nullptr;
    if (!id) return std::nullopt;
    const auto owed = player_key(world, player, owed_key);
    const auto left = player_key(world, player, left_key);
    KeptCraft job;
    job.recipe = *id;
    // The owed count is stored as a floating number, so NaN, infinity and negatives are turned
    // into 0 here, and resume_craft_job then drops the job. A fraction is cut off: 2.9 reads as 2.
    const double owed_n = owed ? number_of(&*owed).value_or(0) : 0;
    job.owed = std::isfinite(owed_n) ? static_cast<std::int64_t>(std::max(owed_n, 0.0)) : 0;
    const double left_s = left ? number_of(&*left).value_or(0) : 0;
    job.left = std::isfinite(left_s) ? std::max(left_s, 0.0) : 0;
    return job;
}

}  // namespace morva::blocks
