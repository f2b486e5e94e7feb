#pragma once
// ServerMessage: everything the server says to one client, as the room builds it, and its wire
// mirror ServerMessageDto, which is what a client decodes. The two differ where the wire packs
// or reorders: component kinds become `KindDef`s, voice gain and pan become bytes, effects take
// the wire order, and a map document becomes a flat node list.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/codec/decoded_update.h"
#include "dravo/dravo-net/messages/snapshot.h"
#include "dravo/dravo-net/messages/studio_answer.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"

namespace dravo::net {

/// A 32-byte BLAKE3 digest of a bundle.
using Digest = std::array<std::uint8_t, 32>;

/// Server message kinds as the room builds them, by tag 0 to 10.
namespace server_msg {
struct Welcome {
    /// 0 for a spectator.
    std::uint32_t player = 0;
    /// The player's entity script id; 0 for a spectator.
    std::uint32_t entity = 0;
    /// The game's tick rate (Hz).
    std::uint32_t tick_hz = 0;
    Digest bundle_digest{};
    /// The bundle's length (bytes).
    std::uint32_t bundle_len = 0;
    /// The script-defined component kinds, in registry order.
    std::vector<morva::blocks::BlockComponent> kinds;
};
struct BundleChunk {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const BundleChunk&) const = default;
};
struct Snapshot {
    WorldUpdateDto update;
    /// The `seq` of the receiver's input in effect; 0 for none and for spectators.
    std::uint32_t input_ack = 0;
    std::vector<EffectEvent> effects;
    /// An update shared between sessions, written in place of `update` when set.
    std::shared_ptr<const WorldUpdateDto> shared;
};
struct Remote {
    std::string name;
    morva::schema::ValueList values;
    bool operator==(const Remote&) const = default;
};
struct Reload {
    Digest bundle_digest{};
    std::uint32_t bundle_len = 0;
    std::vector<morva::blocks::BlockComponent> kinds;
};
struct Kick {
    std::string reason;
    bool operator==(const Kick&) const = default;
};
struct Studio {
    StudioAnswer answer;
    bool operator==(const Studio&) const = default;
};
/// `gain` 0 to 1 and `pan` -1 to 1 as the relay computed them.
struct Voice {
    std::uint32_t speaker = 0;
    std::uint32_t seq = 0;
    float gain = 0;
    float pan = 0;
    std::vector<std::uint8_t> frame;
};
struct VoiceOn {
    bool on = false;
    bool operator==(const VoiceOn&) const = default;
};
struct Ui {
    UiMessageDto message;
    bool operator==(const Ui&) const = default;
};
/// A replacement map document: the room forms its path as folder/name.json.
struct Patch {
    std::string folder;
    std::string name;
    package::DataValue doc;
};
}  // namespace server_msg

/// One message from the server to a client.
struct ServerMessage {
    using Welcome = server_msg::Welcome;
    using BundleChunk = server_msg::BundleChunk;
    using Snapshot = server_msg::Snapshot;
    using Remote = server_msg::Remote;
    using Reload = server_msg::Reload;
    using Kick = server_msg::Kick;
    using Studio = server_msg::Studio;
    using Voice = server_msg::Voice;
    using VoiceOn = server_msg::VoiceOn;
    using Ui = server_msg::Ui;
    using Patch = server_msg::Patch;
    std::variant<Welcome, BundleChunk, Snapshot, Remote, Reload, Kick, Studio, Voice, VoiceOn, Ui,
                 Patch>
        kind;
};

/// Base field types on the wire, by tag 0 to 8 (another order than the schema's kinds).
namespace field_type_dto {
struct Bool {
    bool operator==(const Bool&) const = default;
};
struct Int {
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool operator==(const Int&) const = default;
};
struct Number {
    double min = 0;
    double max = 0;
    bool operator==(const Number&) const = default;
};
struct Vector3 {
    bool operator==(const Vector3&) const = default;
};
struct Color {
    bool operator==(const Color&) const = default;
};
struct String {
    std::uint64_t max_bytes = 0;
    bool operator==(const String&) const = default;
};
struct Enum {
    std::vector<std::string> variants;
    bool operator==(const Enum&) const = default;
};
struct Entity {
    bool operator==(const Entity&) const = default;
};
struct Rotation {
    bool operator==(const Rotation&) const = default;
};
}  // namespace field_type_dto

/// A field's base type on the wire.
using FieldTypeDto =
    std::variant<field_type_dto::Bool, field_type_dto::Int, field_type_dto::Number,
                 field_type_dto::Vector3, field_type_dto::Color, field_type_dto::String,
                 field_type_dto::Enum, field_type_dto::Entity, field_type_dto::Rotation>;

/// One field of a component kind on the wire.
struct FieldDefDto {
    std::string name;
    /// One item limit per list level around the base type, outermost first (at most 32).
    std::vector<std::uint64_t> list_limits;
    FieldTypeDto base;
    /// The default value, flattened as a list of one value.
    morva::schema::ValueList default_value;
    bool operator==(const FieldDefDto&) const = default;
};

/// One script-defined component kind on the wire.
struct KindDef {
    std::string name;
    std::vector<FieldDefDto> fields;
    bool replicated = false;
    bool operator==(const KindDef&) const = default;
};

/// Nodes of a flattened map document, by tag 0 to 6; a list or map header is followed by its
/// items (a map's as key string node, then the value's nodes).
namespace doc_node {
struct Null {
    bool operator==(const Null&) const = default;
};
struct Bool {
    std::uint8_t value = 0;
    bool operator==(const Bool&) const = default;
};
struct Int {
    std::int64_t value = 0;
    bool operator==(const Int&) const = default;
};
struct Float {
    double value = 0;
    bool operator==(const Float&) const = default;
};
struct String {
    std::string value;
    bool operator==(const String&) const = default;
};
struct List {
    std::uint32_t count = 0;
    bool operator==(const List&) const = default;
};
struct Map {
    std::uint32_t count = 0;
    bool operator==(const Map&) const = default;
};
}  // namespace doc_node

/// One node of a flattened document.
using DocNode = std::variant<doc_node::Null, doc_node::Bool, doc_node::Int, doc_node::Float,
                             doc_node::String, doc_node::List, doc_node::Map>;

/// The wire forms of the kinds that differ from the room's.
namespace server_dto {
struct Welcome {
    std::uint32_t player = 0;
    std::uint32_t entity = 0;
    std::uint32_t tick_hz = 0;
    Digest bundle_digest{};
    std::uint32_t bundle_len = 0;
    std::vector<KindDef> kinds;
    bool operator==(const Welcome&) const = default;
};
struct Snapshot {
    DecodedWorldUpdate update;
    std::uint32_t input_ack = 0;
    std::vector<EffectDto> effects;
    bool operator==(const Snapshot&) const = default;
};
struct Reload {
    Digest bundle_digest{};
    std::uint32_t bundle_len = 0;
    std::vector<KindDef> kinds;
    bool operator==(const Reload&) const = default;
};
/// `gain` round(gain × 255); `pan` round(pan × 127).
struct Voice {
    std::uint32_t speaker = 0;
    std::uint32_t seq = 0;
    std::uint8_t gain = 0;
    std::int8_t pan = 0;
    std::vector<std::uint8_t> frame;
    bool operator==(const Voice&) const = default;
};
struct Patch {
    std::string folder;
    std::string name;
    std::vector<DocNode> doc;
    bool operator==(const Patch&) const = default;
};
}  // namespace server_dto

/// A server message as it is on the wire.
struct ServerMessageDto {
    std::variant<server_dto::Welcome, server_msg::BundleChunk, server_dto::Snapshot,
                 server_msg::Remote, server_dto::Reload, server_msg::Kick, server_msg::Studio,
                 server_dto::Voice, server_msg::VoiceOn, server_msg::Ui, server_dto::Patch>
        kind;
    bool operator==(const ServerMessageDto&) const = default;
};

}  // namespace dravo::net
