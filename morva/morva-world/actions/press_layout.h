#pragma once
// Where each press kind keeps its data inside the 40 press bytes, and typed reads and writes of
// them. Every access names its offset at compile time and is checked against the 40 bytes, so
// no layout can read or write past the data. Numbers are stored in the host's byte order (the
// bytes never leave the process as they are; the wire codec writes them field by field).

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// The press kinds, numbered as the wire numbers them.
enum class PressKind : std::int32_t {
    DragA = 0,
    DragB = 1,
    Equip = 2,
    Emote = 3,
    Build = 4,
    Tap = 5,
    BuildExtra = 6,
};

/// Byte offsets inside the press data, per kind.
namespace press_offset {
// Kinds 0 and 1 (drag).
inline constexpr std::size_t drag_id = 0;           // u32, copied unchanged
inline constexpr std::size_t drag_has_point = 4;    // u8
inline constexpr std::size_t drag_point = 5;        // three i32 (mm)
inline constexpr std::size_t drag_value = 17;       // u32, copied unchanged
inline constexpr std::size_t drag_coordinate = 21;  // i32 (mm)
inline constexpr std::size_t drag_pair = 25;        // two i32 (mm)
inline constexpr std::size_t drag_mode = 33;        // u8
inline constexpr std::size_t drag_extra = 34;       // three u8, copied unchanged
// Kinds 2 and 3: the flag byte (for kind 2 the slot to equip, counted from 1).
inline constexpr std::size_t flag = 0;  // u8
// Kind 4 (build): the sub-kind (0 places the held piece, 1 moves `build_piece`).
inline constexpr std::size_t build_sub_kind = 0;      // u8
inline constexpr std::size_t build_point = 1;         // three i32 (mm)
inline constexpr std::size_t build_piece = 13;        // u32 script id
inline constexpr std::size_t build_orientation = 17;  // three u8, the build block's
// Kind 6 (removal of a placed piece).
inline constexpr std::size_t remove_piece = 0;  // u32 script id
// Kind 5 (tap).
inline constexpr std::size_t tap_has_entity = 0;  // u8
inline constexpr std::size_t tap_entity = 1;      // u32 script id
inline constexpr std::size_t tap_point = 5;       // three i32 (mm)
inline constexpr std::size_t tap_normal = 17;     // three i16 (thousandths)
inline constexpr std::size_t tap_button = 23;     // u8: 0 primary, 1 secondary
}  // namespace press_offset

/// Reads a `T` at a fixed offset of the press data.
template <std::size_t Offset, class T>
T press_load(const Press& press) {
    static_assert(Offset + sizeof(T) <= std::tuple_size_v<decltype(Press::data)>);
    T value;
    std::memcpy(&value, press.data.data() + Offset, sizeof(T));
    return value;
}

/// Writes a `T` at a fixed offset of the press data.
template <std::size_t Offset, class T>
void press_store(Press& press, T value) {
    static_assert(Offset + sizeof(T) <= std::tuple_size_v<decltype(Press::data)>);
    std::memcpy(press.data.data() + Offset, &value, sizeof(T));
}

/// A tap on the world: what was tapped, where, and with which button.
struct TapPress {
    std::optional<ScriptId> entity;
    /// Point (mm).
    std::array<std::int32_t, 3> point{};
    /// Surface normal (thousandths).
    std::array<std::int16_t, 3> normal{};
    /// 0 primary, 1 secondary.
    std::uint8_t button = 0;
    bool operator==(const TapPress&) const = default;
};

/// The tap of a press of kind `Tap`; none for any other press.
std::optional<TapPress> read_tap(const Press& press);

/// A press of kind `Tap` holding the tap.
Press tap_press(const TapPress& tap);

/// A drag of a world entity: the drop target (kind 1 when present, else kind 0), the grab
/// point, the dragged entity, the pointer's point and the drag phase.
struct DragPress {
    std::optional<ScriptId> drop_target;
    /// Grab point (mm).
    std::optional<std::array<std::int32_t, 3>> point;
    ScriptId dragged = 0;
    /// Pointer point (mm).
    std::array<std::int32_t, 3> pointer{};
    std::uint8_t phase = 0;
    bool operator==(const DragPress&) const = default;
};

/// The drag of a press of kind 0 or 1; none for any other press.
std::optional<DragPress> read_drag(const Press& press);

/// A press of kind 0 or 1 holding the drag.
Press drag_press(const DragPress& drag);

/// A placement of a build piece: place the held piece (`moving` 0) or move `piece` (1).
struct PlacePress {
    std::uint8_t moving = 0;
    ScriptId piece = 0;
    /// Position (mm).
    std::array<std::int32_t, 3> point{};
    std::array<std::uint8_t, 3> orientation{};
    bool operator==(const PlacePress&) const = default;
};

/// The placement of a press of kind `Build`; none for any other press.
std::optional<PlacePress> read_place(const Press& press);

/// A press of kind `Build` holding the placement.
Press place_press(const PlacePress& place);

/// A press of kind `Equip` or `Emote` with its flag byte (slot or wheel position, from 1).
Press flag_press(PressKind kind, std::uint8_t flag);

/// A press of kind `BuildExtra`: remove the placed piece.
Press remove_press(ScriptId piece);

/// A position for a press: metres to millimetres, rounded to nearest; too large becomes the
/// largest 32-bit value of its sign, no number becomes 0.
std::int32_t press_mm(float metres);

/// A unit direction for a press: each part times 1000, clamped to the 16-bit range; a
/// direction that cannot be normalised becomes (0, 1000, 0).
std::array<std::int16_t, 3> press_direction(float x, float y, float z);

}  // namespace morva::world
