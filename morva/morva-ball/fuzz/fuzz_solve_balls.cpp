// Steps the ball solver on arbitrary balls, flipper bars and tick lengths over a floor, a wall
// and a dynamic crate: nothing may crash and every outcome stays finite, with at most 65 path
// points per ball.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "morva/morva-ball/solve.h"
#include "morva/morva-rotation/vec3_math.h"

namespace {

using namespace morva;
using ball::Vec3;

// Turns the fuzzer's bytes into values in a fixed order. Past the end each byte reads as 0, so a
// short input still fills every field.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float number() {
        std::uint32_t bits = 0;
        // The first byte read becomes the highest, so the low four bits of the fourth byte choose
        // between a moderate and a raw value. The bytes 7F 80 00 00 pass through as infinity.
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Mostly moderate, sometimes anything (NaN, infinities, huge values).
        if ((bits & 0xF) != 0) return std::fmod(std::isfinite(f) ? f : 1.0f, 200.0f);
        return f;
    }
    // Braces evaluate left to right, so x, y and z take their bytes in that order.
    Vec3 vec() { return {number(), number(), number()}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The world is built once and shared by all inputs. The solver only queries it and hands
    // pushes back in the outcomes, so a run does not depend on the inputs before it.
    static auto physics = [] {
        auto w = physics::new_physics_world();
        w->add_fixed_body(physics::BoxShape{{50, 0.5f, 50}}, {0, -0.5f, 0}, {});
        w->add_fixed_body(physics::BoxShape{{0.01f, 2, 2}}, {3, 1, 0}, {});
        return w;
    }();
    static const physics::BodyHandle crate =
        physics->add_body(physics::BodyKind::dynamic, physics::BoxShape{{0.5f, 0.5f, 0.5f}},
                          {-3, 0.5f, 0}, {});
    Reader in{data, size};
    ball::BallContext context;
    context.world = physics.get();
    context.gravity = in.vec();
    // An entry in masses is what makes the crate dynamic to the solver; the value may be zero,
    // negative or not a number.
    context.masses[crate] = in.number();
    context.surfaces[crate] = {in.number(), in.number(), in.number()};
    // From 0 to 7 balls, so the empty call is covered too.
    std::vector<ball::BallBody> bodies(in.byte() % 8);
    for (ball::BallBody& b : bodies) {
        b.rotation = {in.number(), in.number(), in.number(), in.number()};
        b.position = in.vec();
        b.velocity = in.vec();
        b.spin = in.vec();
        b.radius = in.number();
        b.bounce = in.number();
        b.friction = in.number();
        b.roll = in.number();
        b.mass = in.number();
    }
    std::vector<ball::FlipperBar> bars(in.byte() % 3);
    for (ball::FlipperBar& f : bars) {
        f.hinge = in.vec();
        f.axis = in.vec();
        f.rest_direction = in.vec();
        f.length = in.number();
        f.hinge_radius = in.number();
        f.tip_radius = in.number();
        f.half_height = in.number();
        f.angle = std::fmod(in.number(), 4.0f);
        f.target_angle = std::fmod(in.number(), 4.0f);
        f.speed = std::fmod(in.number(), 130.0f);
        f.material = {in.number(), in.number(), in.number()};
        // std::fmod of an infinity is not a number. The solver uses these three values as they are
        // given, unlike the balls, whose values it sanitises, so one bad value resets all three.
        if (!std::isfinite(f.angle) || !std::isfinite(f.target_angle) || !std::isfinite(f.speed))
            f.angle = f.target_angle = f.speed = 0;
    }
    const float dt = in.number();
    const auto outcomes = ball::solve_balls(bodies, bars, context, dt);
    if (outcomes.size() != bodies.size()) std::abort();
    for (const ball::BallOutcome& o : outcomes) {
        const ball::Quat q = o.state.rotation;
        // One sum tests four components, since an infinity or a not-a-number in any of them leaves
        // the sum not finite. The path holds the start and one point per substep, so 65 points
        // allow 64 substeps.
        if (!finite(o.state.position) || !finite(o.state.velocity) || !finite(o.state.spin) ||
            !std::isfinite(q.x + q.y + q.z + q.w) || o.path.size() > 65)
            std::abort();
        for (const Vec3 p : o.path)
            if (!finite(p)) std::abort();
    }
    return 0;
}
