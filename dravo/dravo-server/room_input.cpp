#include "dravo/dravo-server/room_input.h"

#include "morva/morva-world/press_layout.h"

namespace dravo::server {
namespace {

namespace mw = morva::world;

mw::Press press_of(const net::InputAction& action) {
    if (const auto* tap = std::get_if<net::input_action::Tap>(&action)) {
        mw::TapPress press;
        press.entity = tap->entity;
        press.point = {tap->point.x, tap->point.y, tap->point.z};
        press.button = tap->button;
        return mw::tap_press(press);
    }
    if (const auto* slot = std::get_if<net::input_action::Slot>(&action)) {
        mw::Press press;
        press.kind = static_cast<std::int32_t>(mw::PressKind::Equip);
        mw::press_store<mw::press_offset::flag>(press, slot->slot);
        return press;
    }
    return mw::Press{};
}

}  // namespace

mw::ControlInput control_input_of(const net::InputState& state) {
    mw::ControlInput input;
    input.tick = state.seq;
    input.stick = {state.move_x, state.move_z};
    input.yaw = state.yaw;
    input.pitch = state.pitch;
    input.held_actions = state.keys_down;
    input.acked_tick = state.seen_tick;
    input.jump = state.jump ? 1 : 0;
    input.jump_held = state.jump ? 1 : 0;
    input.primary = state.primary ? 1 : 0;
    input.interact = state.interact ? 1 : 0;
    input.flag = state.aux_flag ? 1 : 0;
    if (state.action) input.press = press_of(*state.action);
    return input;
}

}  // namespace dravo::server
