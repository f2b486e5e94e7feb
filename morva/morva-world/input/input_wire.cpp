/*
 * Converts player inputs between the wire's `InputState` and the world's `ControlInput`, field by
 * field and without keeping any state. The press takes a path of its own: `action_of` turns it
 * into one of the wire's action types and `press_of` rebuilds it, so a change to the packing in
 * one has to be matched in the other. `as_sent` runs both directions in a row and so shows what
 * the trip loses.
 */
#include "morva/morva-world/input/input_wire.h"

#include <algorithm>

#include "morva/morva-world/actions/press_layout.h"

namespace morva::world {
namespace {

namespace net = dravo::net;
namespace ia = net::input_action;

net::IntVec3 int_vec(const std::array<std::int32_t, 3>& p) { return {p[0], p[1], p[2]}; }
std::array<std::int32_t, 3> int_array(const net::IntVec3& p) { return {p.x, p.y, p.z}; }

// Holds an out-of-range value at the nearest 16-bit limit: 40000 becomes 32767, where a bare cast
// would wrap it to -25536.
std::int16_t saturate16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

// An id of 0 means "none" in a press and travels as an empty optional; `press_of` turns the empty
// optional back into 0.
std::optional<ScriptId> nonzero(ScriptId id) { return id != 0 ? std::optional(id) : std::nullopt; }

// A placement's cell kind: the move flag in bit 0 and the face in bits 1 to 3 (a face past 7,
// which the input check refuses as it does any past 4, travels as 7); the wire's `a` carries
// the placeable's row and `b` the turn.
std::uint8_t cell_kind(std::uint8_t moving, std::uint8_t face) {
    // The face is capped before the shift because `press_of` keeps only three bits of it: an
    // uncapped 8 would come back as face 0. With the move flag 1 and face 2 the result is 5.
    return static_cast<std::uint8_t>((moving & 1u) | (std::min<std::uint8_t>(face, 7) << 1));
}

// A kind without a case here gives no action, so the input travels without a press.
std::optional<net::InputAction> action_of(const Press& press) {
    switch (static_cast<PressKind>(press.kind)) {
        case PressKind::Equip:
            return ia::Slot{press_load<press_offset::flag, std::uint8_t>(press)};
        case PressKind::Emote:
            return ia::Press{press_load<press_offset::flag, std::uint8_t>(press)};
        case PressKind::Build: {
            const PlacePress p = *read_place(press);
            return ia::Cell{cell_kind(p.moving, p.orientation[1]), int_vec(p.point),
                            p.orientation[0], p.orientation[2], nonzero(p.piece)};
        }
        case PressKind::DragA:
        case PressKind::DragB: {
            const DragPress d = *read_drag(press);
            // The target is split into a low and a high 16-bit half: 0x00012345 travels as 0x2345
            // and 0x0001. A missing target also gives two zero halves, so only the flag tells it
            // from a target of 0.
            const std::uint32_t target = d.drop_target.value_or(0);
            return ia::Point{int_vec(d.pointer),
                             nonzero(d.dragged),
                             d.drop_target.has_value(),
                             static_cast<std::int16_t>(d.phase),
                             static_cast<std::int16_t>(target & 0xFFFFu),
                             static_cast<std::int16_t>(target >> 16)};
        }
        case PressKind::BuildExtra:
            return ia::Amount{press_load<press_offset::remove_piece, std::uint32_t>(press)};
        case PressKind::Tap: {
            const TapPress t = *read_tap(press);
            return ia::Tap{t.button, 0, int_vec(t.point), t.entity,
                           net::IntVec3{t.normal[0], t.normal[1], t.normal[2]}};
        }
    }
    return std::nullopt;
}

Press press_of(const net::InputAction& action) {
    if (const auto* slot = std::get_if<ia::Slot>(&action)) {
        return flag_press(PressKind::Equip, slot->slot);
    }
    if (const auto* pick = std::get_if<ia::Press>(&action)) {
        return flag_press(PressKind::Emote, pick->index);
    }
    if (const auto* cell = std::get_if<ia::Cell>(&action)) {
        // Undoes `cell_kind`: a kind of 5 gives the move flag 1 and the face 2. Bits above the
        // third are ignored.
        return place_press(
            PlacePress{static_cast<std::uint8_t>(cell->kind & 1u),
                       cell->entity.value_or(0),
                       int_array(cell->cell),
                       {cell->a, static_cast<std::uint8_t>((cell->kind >> 1) & 7u), cell->b}});
    }
    if (const auto* point = std::get_if<ia::Point>(&action)) {
        DragPress drag;
        if (point->flag) {
            // Each half goes through an unsigned 16-bit type first. A low half of 0xFFFF arrives
            // as -1, and widening that directly would set the upper 16 bits too and spoil the high
            // half.
            drag.drop_target = static_cast<std::uint32_t>(static_cast<std::uint16_t>(point->ny)) |
                               static_cast<std::uint32_t>(static_cast<std::uint16_t>(point->nz))
                                   << 16;
        }
        drag.dragged = point->entity.value_or(0);
        drag.pointer = int_array(point->point);
        // The wire's phase is wider than the world's byte, so 300 becomes 255 and -1 becomes 0
        // instead of wrapping.
        drag.phase = static_cast<std::uint8_t>(std::clamp<std::int16_t>(point->nx, 0, 255));
        return drag_press(drag);
    }
    if (const auto* amount = std::get_if<ia::Amount>(&action)) return remove_press(amount->value);
    // The last alternative is taken without a test; `std::get` throws if the action holds any
    // other type.
    const auto& tap = std::get<ia::Tap>(action);
    TapPress press;
    press.entity = tap.entity;
    press.point = int_array(tap.point);
    if (tap.extra)
        press.normal = {saturate16(tap.extra->x), saturate16(tap.extra->y),
                        saturate16(tap.extra->z)};
    press.button = tap.button;
    return tap_press(press);
}

}  // namespace

ControlInput control_input_from_wire(const net::InputState& state) {
    ControlInput input;
    input.tick = state.seq;
    input.stick = {state.move_x, state.move_z};
    input.yaw = state.yaw;
    input.pitch = state.pitch;
    input.held_actions = state.keys_down;
    input.acked_tick = state.seen_tick;
    // One wire flag fills both jump fields; `push_input` later clears `jump` when the arrival
    // before had it set as well.
    input.jump = state.jump ? 1 : 0;
    input.jump_held = state.jump ? 1 : 0;
    input.primary = state.primary ? 1 : 0;
    input.interact = state.interact ? 1 : 0;
    input.flag = state.aux_flag ? 1 : 0;
    if (state.action) input.press = press_of(*state.action);
    return input;
}

net::InputState wire_input_of(const ControlInput& input) {
    net::InputState state;
    state.seq = input.tick;
    state.move_x = input.stick.x;
    state.move_z = input.stick.y;
    state.yaw = input.yaw;
    state.pitch = input.pitch;
    // Either field means that the key is down. An input with `jump` 0 and `jump_held` 1 therefore
    // comes back from `as_sent` with both set to 1.
    state.jump = input.jump != 0 || input.jump_held != 0;
    state.aux_flag = input.flag != 0;
    state.primary = input.primary != 0;
    state.interact = input.interact != 0;
    state.keys_down = input.held_actions;
    state.seen_tick = input.acked_tick;
    state.action = action_of(input.press);
    return state;
}

ControlInput as_sent(const ControlInput& input) {
    return control_input_from_wire(wire_input_of(input));
}

}  // namespace morva::world
