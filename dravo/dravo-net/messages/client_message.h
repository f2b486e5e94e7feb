#pragma once
// ClientMessage: everything a client sends, field for field in wire order, and the player's
// input for one tick. Remote and kit-reply arguments are held as nested values; on the wire
// they are a flattened value list.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-schema/value.h"

namespace dravo::net {

/// A point or cell in whole units (mm where it is a point of the world).
struct IntVec3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const IntVec3&) const = default;
};

/// A one-shot action taken with an input; the game host gives the fields their meaning.
namespace input_action {
struct Slot {
    std::uint8_t slot = 0;
    bool operator==(const Slot&) const = default;
};
/// A defined action pressed, by its 1-based position in the game's action list.
struct Press {
    std::uint8_t index = 0;
    bool operator==(const Press&) const = default;
};
struct Cell {
    std::uint8_t kind = 0;
    IntVec3 cell;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::optional<std::uint32_t> entity;
    bool operator==(const Cell&) const = default;
};
struct Point {
    IntVec3 point;
    std::optional<std::uint32_t> entity;
    bool flag = false;
    std::int16_t nx = 0;
    std::int16_t ny = 0;
    std::int16_t nz = 0;
    bool operator==(const Point&) const = default;
};
struct Amount {
    std::uint32_t value = 0;
    bool operator==(const Amount&) const = default;
};
/// A tap: button 0 primary, 1 secondary, 2 any other.
struct Tap {
    std::uint8_t button = 0;
    std::uint32_t value = 0;
    IntVec3 point;
    std::optional<std::uint32_t> entity;
    std::optional<IntVec3> extra;
    bool operator==(const Tap&) const = default;
};
}  // namespace input_action

/// The one-shot action of an input, by tag 0 to 5.
using InputAction = std::variant<input_action::Slot, input_action::Press, input_action::Cell,
                                 input_action::Point, input_action::Amount, input_action::Tap>;

/// A player's input for one tick.
struct InputState {
    std::uint32_t seq = 0;
    /// Sideways axis, -1 to 1.
    float move_x = 0;
    /// Forward axis, -1 to 1; -1 moves forward (-Z).
    float move_z = 0;
    /// View heading (rad).
    float yaw = 0;
    /// View pitch (rad).
    float pitch = 0;
    bool jump = false;
    bool aux_flag = false;
    bool primary = false;
    bool interact = false;
    /// Bit i: the i-th name of the last key list is held.
    std::uint32_t keys_down = 0;
    /// The server tick the client was showing; 0 for none.
    std::uint32_t seen_tick = 0;
    bool aux_flag2 = false;
    std::optional<InputAction> action;
    bool operator==(const InputState&) const = default;
};

/// A studio editor's request, by tag 0 to 15.
namespace studio_request {
struct Hello {
    std::string token;
    bool operator==(const Hello&) const = default;
};
struct Op {
    std::uint32_t seq = 0;
    /// One edit operation as JSON.
    std::string op;
    bool operator==(const Op&) const = default;
};
struct Undo {
    std::uint32_t seq = 0;
    bool operator==(const Undo&) const = default;
};
struct Redo {
    std::uint32_t seq = 0;
    bool operator==(const Redo&) const = default;
};
struct Reset {
    bool operator==(const Reset&) const = default;
};
struct Agent {
    std::string json;
    bool operator==(const Agent&) const = default;
};
struct Publish {
    std::string notes;
    bool operator==(const Publish&) const = default;
};
struct Revert {
    std::string checkpoint;
    bool operator==(const Revert&) const = default;
};
struct ConnectAi {
    bool operator==(const ConnectAi&) const = default;
};
struct DisconnectAi {
    bool operator==(const DisconnectAi&) const = default;
};
struct RefreshImages {
    bool operator==(const RefreshImages&) const = default;
};
struct RenameImage {
    std::string path;
    std::string name;
    bool operator==(const RenameImage&) const = default;
};
struct RemoveImage {
    std::string path;
    bool operator==(const RemoveImage&) const = default;
};
struct ScriptErrors {
    bool operator==(const ScriptErrors&) const = default;
};
struct PublishImpact {
    bool operator==(const PublishImpact&) const = default;
};
struct TestBattle {
    std::string against;
    bool operator==(const TestBattle&) const = default;
};
}  // namespace studio_request

/// A studio editor's request.
using StudioRequest = std::variant<
    studio_request::Hello, studio_request::Op, studio_request::Undo, studio_request::Redo,
    studio_request::Reset, studio_request::Agent, studio_request::Publish, studio_request::Revert,
    studio_request::ConnectAi, studio_request::DisconnectAi, studio_request::RefreshImages,
    studio_request::RenameImage, studio_request::RemoveImage, studio_request::ScriptErrors,
    studio_request::PublishImpact, studio_request::TestBattle>;

/// What the player did in a custom panel, by tag 0 to 3.
namespace panel_event {
struct Press {
    std::string element;
    bool operator==(const Press&) const = default;
};
/// Slot `from` dropped on slot `to` of panel `into_panel`.
struct Drop {
    std::string from;
    std::string to;
    std::string into_panel;
    bool operator==(const Drop&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
/// Slot `from` let go over the world.
struct DropWorld {
    std::string from;
    IntVec3 point;
    std::optional<std::uint32_t> entity;
    bool operator==(const DropWorld&) const = default;
};
}  // namespace panel_event

/// A panel event.
using PanelEvent =
    std::variant<panel_event::Press, panel_event::Drop, panel_event::Close, panel_event::DropWorld>;

/// The player's answer to a menu, panel or kit view, by tag 0 to 3.
namespace ui_reply {
/// `menu` carries the signed 32-bit menu number's two's-complement bits.
struct MenuPick {
    std::uint32_t menu = 0;
    std::string id;
    std::string action;
    std::uint32_t quantity = 0;
    bool operator==(const MenuPick&) const = default;
};
struct MenuClose {
    std::uint32_t menu = 0;
    bool operator==(const MenuClose&) const = default;
};
struct Panel {
    std::string panel;
    PanelEvent event;
    bool operator==(const Panel&) const = default;
};
struct KitReply {
    std::string name;
    morva::schema::ValueList args;
    bool operator==(const KitReply&) const = default;
};
}  // namespace ui_reply

/// A UI reply.
using UiReply =
    std::variant<ui_reply::MenuPick, ui_reply::MenuClose, ui_reply::Panel, ui_reply::KitReply>;

/// The kinds of a client message, by tag 0 to 6.
namespace client_msg {
struct Join {
    std::uint16_t version = 0;
    std::string name;
    std::optional<std::array<std::uint8_t, 32>> bundle_digest;
    std::optional<std::vector<std::uint8_t>> ticket;
    bool operator==(const Join&) const = default;
};
struct Input {
    InputState state;
    /// The newest server tick whose update the client applied.
    std::optional<std::uint32_t> ack;
    bool operator==(const Input&) const = default;
};
struct Remote {
    std::string name;
    morva::schema::ValueList args;
    bool operator==(const Remote&) const = default;
};
struct Studio {
    StudioRequest request;
    bool operator==(const Studio&) const = default;
};
struct Voice {
    std::uint32_t seq = 0;
    std::vector<std::uint8_t> frame;
    bool operator==(const Voice&) const = default;
};
struct Keys {
    std::vector<std::string> names;
    bool operator==(const Keys&) const = default;
};
struct UiReply {
    net::UiReply reply;
    bool operator==(const UiReply&) const = default;
};
}  // namespace client_msg

/// One message from a client (at most 65,536 bytes encoded).
struct ClientMessage {
    using Join = client_msg::Join;
    using Input = client_msg::Input;
    using Remote = client_msg::Remote;
    using Studio = client_msg::Studio;
    using Voice = client_msg::Voice;
    using Keys = client_msg::Keys;
    using UiReply = client_msg::UiReply;

    std::variant<Join, Input, Remote, Studio, Voice, Keys, UiReply> kind;
    bool operator==(const ClientMessage&) const = default;
};

}  // namespace dravo::net
