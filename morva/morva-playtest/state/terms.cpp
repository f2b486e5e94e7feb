/*
 * Small pure helpers: callers own the random state and toggle bytes and pass them by reference, so
 * equal seeds and an equal order of calls give equal results. Draws advance the state and then mix
 * it. Durations go through one saturating rounder, and turning builds on the yaw and wrapping
 * helpers.
 */
#include "morva/morva-playtest/state/terms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morva::playtest {

std::uint64_t splitmix_mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t draw(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    return splitmix_mix(state);
}

float uniform_of(std::uint64_t drawn) {
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(drawn >> 40) * (1.0f / 16777216.0f);
}

float uniform(std::uint64_t& state) { return uniform_of(draw(state)); }

float uniform_between(std::uint64_t& state, float a, float b) {
    return a + (b - a) * uniform(state);
}

std::uint32_t rate_of(std::uint32_t tick_hz) { return tick_hz == 0 ? 1 : tick_hz; }

std::uint32_t saturate_u32(double value) {
    // Written as a negated comparison so that NaN also lands here.
    if (!(value > 0.0)) return 0;
    const double r = std::round(value);
    // Converting a double beyond the 32-bit range is undefined, so large values are caught before
    // the cast.
    if (r > 4294967040.0) return 4294967295u;
    return static_cast<std::uint32_t>(r);
}

std::uint32_t ticks_for(double seconds, std::uint32_t rate) {
    return saturate_u32(seconds * static_cast<double>(rate));
}

std::uint32_t ticks_ahead(double seconds, std::uint32_t rate) {
    return std::max<std::uint32_t>(1, ticks_for(seconds, rate));
}

float wrap_angle(float angle) {
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float two_pi = 2.0f * pi;
    if (!std::isfinite(angle)) return 0.0f;
    float a = std::fmod(angle, two_pi);
    // fmod keeps the sign of its input and stays within one full turn, so a single correction is
    // enough: 3.5 becomes about -2.78.
    if (a < -pi) a += two_pi;
    if (a > pi) a -= two_pi;
    return a;
}

float yaw_toward(Vec3 from, Vec3 to) { return std::atan2(-(to.x - from.x), -(to.z - from.z)); }

float horizontal_distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Turn turn_toward(Vec3 position, float yaw, Vec3 target, std::uint32_t rate) {
    // At 60 ticks a second this is 3° a tick.
    const float limit = std::numbers::pi_v<float> / static_cast<float>(rate_of(rate));
    const float wanted = yaw_toward(position, target);
    const float change = std::clamp(wrap_angle(wanted - yaw), -limit, limit);
    Turn turn;
    // The new yaw is not wrapped and may pass π; only the differences are.
    turn.yaw = yaw + change;
    turn.facing_error = wrap_angle(wanted - turn.yaw);
    turn.facing = std::fabs(turn.facing_error) <= 0.34906587f;
    return turn;
}

float pitch_toward(Vec3 position, Vec3 target) {
    return std::atan2(target.y - (position.y + 1.5f), horizontal_distance(position, target));
}

bool toggle(std::uint8_t& byte, bool wanted) {
    if (!wanted) {
        byte = 0;
        return false;
    }
    // While wanted stays true the byte alternates 1, 0, 1, so every second tick is a fresh press.
    byte = byte ? 0 : 1;
    return byte != 0;
}

namespace {

template <class Measure>
std::optional<Vec3> nearest_by(std::span<const Vec3> points, Vec3 from, float range,
                               Measure measure) {
    std::optional<Vec3> best;
    float best_d = 0.0f;
    for (const Vec3& p : points) {
        const float d = measure(p, from);
        // The negated test also skips a NaN distance.
        if (!(d <= range)) continue;
        if (!best || d < best_d) {
            best = p;
            best_d = d;
        }
    }
    return best;
}

}  // namespace

std::optional<Vec3> nearest(std::span<const Vec3> points, Vec3 from, float range) {
    return nearest_by(points, from, range, rotation::distance);
}

std::optional<Vec3> nearest_horizontal(std::span<const Vec3> points, Vec3 from, float range) {
    return nearest_by(points, from, range, horizontal_distance);
}

}  // namespace morva::playtest
