#include "morva/morva-world/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

namespace {

void read_float(std::span<const Value> settings, std::size_t at, float& out) {
    if (at < settings.size()) {
        if (const double* v = settings[at].as_float()) out = static_cast<float>(*v);
    }
}

void read_bool(std::span<const Value> settings, std::size_t at, bool& out) {
    if (at < settings.size()) {
        if (const bool* v = settings[at].as_bool()) out = *v;
    }
}

}  // namespace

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
    float new_size = std::isnan(size) ? 1.0f : std::clamp(size, 0.5f, 4.0f);
    float new_seconds = !seconds || std::isnan(*seconds) ? 0.5f : std::clamp(*seconds, 0.2f, 10.0f);
    if (new_size == player->size && new_seconds == player->size_seconds) return true;
    Player* written = world.store.get_mut<Player>(*entity);
    written->size = new_size;
    written->size_seconds = new_seconds;
    return true;
}

CameraSettings camera_settings(const World& world) {
    CameraSettings c;
    std::span<const Value> s = block_settings(world, "camera");
    read_float(s, 0, c.distance);
    read_bool(s, 1, c.collision);
    if (s.size() > 2) {
        const auto* mode = s[2].as_enum();
        c.mode = static_cast<CameraModeSetting>(mode ? std::min<std::uint16_t>(mode->index, 6) : 0);
    }
    float* floats[] = {&c.min_distance, &c.max_distance,  &c.smoothing, &c.fov, &c.aim_fov,
                       &c.shoulder,     &c.view_distance, &c.angle,     &c.yaw};
    for (std::size_t i = 0; i < std::size(floats); ++i) read_float(s, 3 + i, *floats[i]);
    if (s.size() > 12) {
        const schema::Vec3* p = s[12].as_vec3();
        if (p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z)) c.position = *p;
    }
    read_bool(s, 13, c.shake);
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
    float low = std::min(settings.min_distance, settings.max_distance);
    float high = std::max(settings.min_distance, settings.max_distance);
    float clamped = std::clamp(static_cast<float>(distance), low, high);
    world.camera_distance = clamped;
    return clamped;
}

}  // namespace morva::world
