// The 2D kit's movement rules. The side view plays on the z = 0 plane with platformer jumps
// (coyote time, a jump buffer, a jump cut when the button is let go while rising); the top
// view walks in 8 or 4 directions. Both ease the walk velocity toward its target.

#include <cmath>
#include <cstring>

#include "morva/morva-blocks/kits/kit_move_rules.h"

namespace morva::blocks {

namespace {

constexpr float two_pi = 6.2831855f;

// The kit memory: airborne seconds, jump-buffer seconds and the jump-cut flag.
struct Timers {
    float airborne = 0.0f;
    float buffer = 0.0f;
};

Timers timers_of(const KitMoveState& s) {
    Timers t;
    std::memcpy(&t.airborne, s.bytes.data(), 4);
    std::memcpy(&t.buffer, s.bytes.data() + 4, 4);
    // The memory is the client's to predict with too: a value that is no time counts as none.
    if (!std::isfinite(t.airborne)) t.airborne = 0.0f;
    if (!std::isfinite(t.buffer)) t.buffer = 0.0f;
    return t;
}

void store(KitMoveState& s, const Timers& t) {
    std::memcpy(s.bytes.data(), &t.airborne, 4);
    std::memcpy(s.bytes.data() + 4, &t.buffer, 4);
}

bool side(ViewKind view) { return view == ViewKind::two_d_side; }

Vec3 steer(const KitMoveContext& c, Vec3 wish) {
    if (side(c.view)) return wish;
    float l = std::sqrt(wish.x * wish.x + wish.y * wish.y + wish.z * wish.z);
    if (!(l > 0.0f)) return wish;
    // Five directions or fewer walk the four main ones.
    const int directions = c.settings.top_down_dirs <= 5 ? 4 : 8;
    float step = two_pi / float(directions);
    float a = step * std::round(std::atan2(wish.x, wish.z) / step);
    return Vec3{std::sin(a) * l, 0.0f, std::cos(a) * l};
}

void tick(const KitMoveContext& c, KitMoveState& s) {
    Timers t = timers_of(s);
    if (c.grounded) {
        t.airborne = 0.0f;
        s.flag = 0;
    } else {
        t.airborne += c.dt;
    }
    t.buffer = std::fmax(t.buffer - c.dt, 0.0f);
    store(s, t);
}

bool jump_now(const KitMoveContext& c, KitMoveState& s, bool pressed) {
    Timers t = timers_of(s);
    if (c.grounded) return pressed || t.buffer > 0.0f;
    if (s.flag == 0 && c.vertical_speed <= 0.0f) {
        return pressed && t.airborne <= c.settings.coyote_time;
    }
    return false;
}

void jumped(const KitMoveContext&, KitMoveState& s, bool from_ground) {
    s.flag = 1;
    if (from_ground) {
        Timers t = timers_of(s);
        t.buffer = 0.0f;
        store(s, t);
    }
}

void press_unused(const KitMoveContext& c, KitMoveState& s) {
    Timers t = timers_of(s);
    t.buffer = c.settings.jump_buffer;
    store(s, t);
}

VerticalSpeeds cut_jump(const KitMoveContext& c, KitMoveState& s, VerticalSpeeds v) {
    if (s.flag == 0) return v;
    if (!(v.first > 0.0f)) {
        s.flag = 0;
        return v;
    }
    if (!c.settings.variable_jump || c.jump_held) return v;
    s.flag = 0;
    float half = v.first * 0.5f;
    return {half, half - c.gravity * c.dt};
}

Vec3 accelerate(const KitMoveContext& c, Vec3 current, Vec3 target) {
    float rate = c.grounded ? c.settings.ground_accel : c.settings.air_accel;
    float step = rate * c.dt;
    Vec3 d{target.x - current.x, target.y - current.y, target.z - current.z};
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (step >= distance || !(distance > 0.0f)) return target;
    float k = step / distance;
    return Vec3{current.x + d.x * k, current.y + d.y * k, current.z + d.z * k};
}

Vec3 flatten(ViewKind view, Vec3 v) { return side(view) ? Vec3{v.x, v.y, 0.0f} : v; }

Vec3 back_to_plane(ViewKind view, Vec3 position, Vec3 translation) {
    return side(view) ? Vec3{translation.x, translation.y, -position.z} : translation;
}

}  // namespace

const MoveRules& kit_2d_move_rules() {
    static constexpr MoveRules rules{steer,         tick,     jump_now,   jumped,
                                     press_unused,  cut_jump, accelerate, flatten,
                                     back_to_plane, flatten,  true};
    return rules;
}

}  // namespace morva::blocks
