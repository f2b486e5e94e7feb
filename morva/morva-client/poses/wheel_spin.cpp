/*
 * Turns the horizontal travel of vehicles into wheel angles, kept per vehicle as a short history
 * of frames in the caller's WheelSpin. Each update first drops stale histories, then reads a
 * vehicle's pose and stock model and compares the pose with the last stored frame. Continuous
 * motion adds rolled distance over wheel radius to the previous angle; otherwise the angle
 * restarts from one computed from position alone. Ticks must rise between updates, since a vehicle
 * gets no frame for a tick it already has.
 */
#include "morva/morva-client/poses/wheel_spin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::client {

namespace {

constexpr std::uint32_t forget_after_ticks = 150;
constexpr std::uint32_t continuity_ticks = 15;
constexpr float max_speed = 80.0f;  // m/s
constexpr float error_gain = 0.03f;
constexpr double two_pi = 2 * std::numbers::pi;

// `a` reduced into [0, 2π).
double wrap(double a) {
    double r = std::fmod(a, two_pi);
    if (r < 0) r += two_pi;
    // Adding 2π to a tiny negative remainder can round to exactly 2π, which would fall outside the
    // range.
    return r >= two_pi ? 0.0 : r;
}

// The horizontal unit of (x, z), or none.
std::optional<std::pair<float, float>> flat_unit(float x, float z) {
    const float len = std::sqrt(x * x + z * z);
    // The negated test also catches NaN; a zero length comes from looking straight up or down, or
    // from opposite headings cancelling.
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    return std::pair{x / len, z / len};
}

}  // namespace

void update_wheel_spin(WheelSpin& spin, const world::World& world, std::uint32_t tick) {
    std::erase_if(spin, [&](const auto& e) {
        if (e.second.empty()) return true;
        const std::uint32_t last = e.second.back().tick;
        // Ticks are unsigned, so a tick behind the last frame counts as age 0 instead of wrapping
        // to a huge age.
        return (tick > last ? tick - last : 0) >= forget_after_ticks;
    });
    auto kind = world.registry.known.vehicle;
    if (!kind) return;
    const auto& library = world::scene::stock_library(world);
    const float hz = static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    const world::KindIndex kinds[] = {*kind};
    for (world::ScriptId id : world::query_ids(world, kinds)) {
        auto status = world::vehicle::vehicle_status(world, id);
        if (!status || status->has_model == 0 || status->model_index >= library.models.size()) {
            continue;
        }
        auto transform = world::transform_of(world, id);
        if (!transform) continue;
        const auto& model = library.models[status->model_index];
        std::array<float, wheel_slots> radius{};  // 0: not a wheel
        for (std::size_t i = 0; i < std::min(wheel_slots, model.nodes.size()); ++i) {
            const auto& node = model.nodes[i];
            // A wheel's radius is its centre's height above the model's bottom.
            if (node.name.size() >= 6 && node.name.starts_with("wheel_")) {
                // With height 0.6, a pivot at 0.2 gives 0.5, while one at -1 gives -0.7 and is
                // raised to 0.1, which keeps the later divisions finite.
                radius[i] = std::max(model.size.y / 2 + node.pivot.y, 0.1f);
            }
        }
        const schema::Vec3 look =
            rotation::rotate_vector(transform->rotation, schema::Vec3{0, 0, -1});
        const auto [fx, fz] = flat_unit(look.x, look.z).value_or(std::pair{0.0f, -1.0f});
        const schema::Vec3 p = transform->position;
        const double s = -(static_cast<double>(fx) * p.x + static_cast<double>(fz) * p.z);
        std::array<float, wheel_slots> absolute{};
        for (std::size_t i = 0; i < wheel_slots; ++i) {
            if (radius[i] > 0) absolute[i] = static_cast<float>(wrap(s / radius[i]));
        }
        std::deque<WheelFrame>& frames = spin[id];
        WheelFrame frame;
        frame.tick = tick;
        frame.position = {p.x, 0, p.z};
        frame.forward = {fx, 0, fz};
        frame.angles = absolute;
        if (!frames.empty()) {
            const WheelFrame& q = frames.back();
            if (tick <= q.tick) continue;
            const std::uint32_t gap = tick - q.tick;
            const float dx = p.x - q.position.x, dz = p.z - q.position.z;
            // At 30 ticks per second a gap of one tick allows about 2.67 m, so 2 m rolls on and 3
            // m resets.
            if (gap <= continuity_ticks &&
                std::sqrt(dx * dx + dz * dz) <= static_cast<float>(gap) * max_speed / hz) {
                // Travel is measured along the mean of the old and new headings, so sideways
                // motion adds little; forward travel comes out negative.
                const auto [ax, az] =
                    flat_unit(q.forward.x + fx, q.forward.z + fz).value_or(std::pair{fx, fz});
                const float travel = -(ax * dx + az * dz);
                for (std::size_t i = 0; i < wheel_slots; ++i) {
                    if (!(radius[i] > 0)) continue;
                    const float step = travel / radius[i];
                    const float spun = q.angles[i] + step;
                    // Shifting by π before and after the wrap gives the shortest signed
                    // difference, between -π and π.
                    const float error = static_cast<float>(
                        wrap(static_cast<double>(absolute[i]) - spun + std::numbers::pi) -
                        std::numbers::pi);
                    // Scaling by the step size means a standing vehicle's wheels never creep
                    // towards the absolute angle.
                    const float correction = error * std::abs(step) * error_gain;
                    frame.spins[i] = step + correction;
                    frame.angles[i] = static_cast<float>(wrap(spun + correction));
                }
            }
        }
        if (frames.size() >= wheel_frames_kept) frames.pop_front();
        frames.push_back(frame);
    }
}

}  // namespace morva::client
