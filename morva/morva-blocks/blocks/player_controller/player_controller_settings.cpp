#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/number_reads.h"

namespace morva::blocks {

std::uint16_t controller_move_set(const schema::Value& list) {
    std::uint16_t set = 0;
    const schema::ValueList* items = list.as_list();
    if (!items) return 0;
    for (const schema::Value& item : *items) {
        const schema::EnumIndex* e = item.as_enum();
        if (e && e->index < 8) set |= static_cast<std::uint16_t>(1u << e->index);
    }
    return set;
}

ControllerSettings read_controller_settings(std::span<const schema::Value> settings) {
    namespace at = controller_setting;
    ControllerSettings s;
    auto number = [&](std::size_t i, float& out) { out = f32_of(item_at(settings, i), out); };
    auto flag = [&](std::size_t i, bool& out) { out = bool_of(item_at(settings, i), out); };
    number(at::walk_speed, s.walk_speed);
    number(at::jump_height, s.jump_height);
    if (const schema::Value* moves = item_at(settings, at::moves)) {
        s.moves = controller_move_set(*moves);
    }
    number(at::sprint_speed, s.sprint_speed);
    number(at::stamina, s.stamina);
    number(at::crouch_speed, s.crouch_speed);
    number(at::slide_seconds, s.slide_seconds);
    s.air_jumps = static_cast<std::uint8_t>(
        std::clamp<std::int64_t>(int_of(item_at(settings, at::air_jumps), 1), 1, 5));
    number(at::wall_jump_push, s.wall_jump_push);
    number(at::climb_speed, s.climb_speed);
    number(at::swim_speed, s.swim_speed);
    number(at::glide_fall, s.glide_fall);
    flag(at::auto_sprint, s.auto_sprint);
    flag(at::platform_momentum, s.platform_momentum);
    number(at::coyote_time, s.coyote_time);
    number(at::jump_buffer, s.jump_buffer);
    flag(at::variable_jump, s.variable_jump);
    number(at::ground_accel, s.ground_accel);
    number(at::air_accel, s.air_accel);
    // Five directions or fewer walk the four main ones.
    if (int_of(item_at(settings, at::top_down_dirs), 8) <= 5) s.top_down_dirs = 4;
    if (auto mode = enum_of(item_at(settings, at::player_collision))) {
        // A variant this build does not know collides.
        s.player_collision = *mode < static_cast<std::uint16_t>(PlayerCollision::count)
                                 ? static_cast<PlayerCollision>(*mode)
                                 : PlayerCollision::block;
    }
    return s;
}

}  // namespace morva::blocks
