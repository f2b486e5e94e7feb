/*
 * Reads and writes players' sizes in the world's store, and builds the camera settings afresh on
 * each call from the camera block's context or its table defaults. The distance setter goes
 * through the same settings, so limits changed by a kit's hook bind it too. Setters clamp their
 * input before storing it.
 */
#include "morva/morva-world/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

std::optional<std::pair<float, float>> player_size(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const Player* player = entity ? world.store.get<Player>(*entity) : nullptr;
    if (!player) return std::nullopt;
    return std::pair{player->size, player->size_seconds};
}

float size_scale_of(const World& world, ScriptId id) {
    auto size = player_size(world, id);
    return size ? size->first : 1.0f;
}

bool set_player_size(World& world, ScriptId id, float size, std::optional<float> seconds) {
    if (world.mirror) return false;
    auto entity = entity_by_id(world, id);
    const Player* player = entity ? world.store.get<Player>(*entity) : nullptr;
    if (!player) return false;
    // NaN is tested first because std::clamp would pass it through; a size of 9 is stored as 4.
    float new_size = std::isnan(size) ? 1.0f : std::clamp(size, 0.5f, 4.0f);
    float new_seconds = !seconds || std::isnan(*seconds) ? 0.5f : std::clamp(*seconds, 0.2f, 10.0f);
    // Compares the clamped values, so asking for 9 on a player already at 4 succeeds without
    // touching the store.
    if (new_size == player->size && new_seconds == player->size_seconds) return true;
    Player* written = world.store.get_mut<Player>(*entity);
    written->size = new_size;
    written->size_seconds = new_seconds;
    return true;
}

CameraSettings camera_settings(const World& world) {
    const blocks::CameraContext* context = block_context<blocks::CameraContext>(world);
    static const blocks::CameraBlockSettings defaults = blocks::camera_settings_table().defaults();
    const blocks::CameraBlockSettings& s = context ? context->settings : defaults;
    CameraSettings c;
    c.distance = s.distance;
    c.collision = s.collision;
    // Numbers past the last variant become `flat`, so the cast stays within the enum.
    c.mode = static_cast<CameraModeSetting>(std::min<std::uint16_t>(s.mode, 6));
    c.min_distance = s.min_distance;
    c.max_distance = s.max_distance;
    c.smoothing = s.smoothing;
    c.fov = s.fov;
    c.aim_fov = s.aim_fov;
    c.shoulder = s.shoulder;
    c.view_distance = s.view_distance;
    c.angle = s.angle;
    c.yaw = s.yaw;
    const schema::Vec3& p = s.position;
    // One non-finite coordinate rejects the whole position, leaving the record's 0, 12, 12.
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) c.position = p;
    c.shake = s.shake;
    // Runs after the fields are filled, so the hook has the last word; the break keeps later kits'
    // hooks out.
    for (const auto& kit : world.kits) {
        if (kit.second.camera_hook) {
            kit.second.camera_hook(world, s, c);
            break;
        }
    }
    return c;
}

base::Result<float> set_camera_distance(World& world, double distance) {
    if (std::isnan(distance)) return base::fail("expected a number, got NaN");
    CameraSettings settings = camera_settings(world);
    // std::clamp needs low <= high, and the settings may hold them swapped: limits 10 and 1 still
    // turn 25 into 10.
    float low = std::min(settings.min_distance, settings.max_distance);
    float high = std::max(settings.min_distance, settings.max_distance);
    float clamped = std::clamp(static_cast<float>(distance), low, high);
    world.camera_distance = clamped;
    return clamped;
}

}  // namespace morva::world
