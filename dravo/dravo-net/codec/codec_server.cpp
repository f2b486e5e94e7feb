/*
 * Turns server messages into bytes that start with a one-byte kind tag, and reads them back.
 * Encoding writes the whole message, then refuses values nested too deeply, then compares the
 * length with the limit its tag selects. Snapshots have a second route for sending one update to
 * many receivers: the update's bytes are made once, and each receiver's tail is written and
 * measured together with them. Both routes use the same two writing helpers, which keeps their
 * bytes identical.
 */
#include "dravo/dravo-net/codec/codec_server.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "dravo/dravo-net/codec/wire_io.h"
#include "lib/base/enum_table.h"

namespace dravo::net {

namespace {

// The server message kinds by their index in `ServerMessage::kind`, which is their wire tag.
enum class Kind : std::uint8_t {
    welcome,
    bundle_chunk,
    snapshot,
    remote,
    reload,
    kick,
    studio,
    voice,
    voice_on,
    ui,
    patch,
    count,
};

using Kinds = decltype(ServerMessage::kind);
template <Kind K, class T>
constexpr bool kind_holds =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), Kinds>, T>;
// The enumerators stand for variant indexes, so a variant that grows without this enum stops the
// build here instead of sending a tag with no name or limit.
static_assert(std::variant_size_v<Kinds> == base::enum_count<Kind>);
// Order matters as well as number: if two of these were swapped, the std::get calls in
// write_message would ask for the wrong alternative and throw.
static_assert(kind_holds<Kind::welcome, ServerMessage::Welcome> &&
              kind_holds<Kind::snapshot, ServerMessage::Snapshot> &&
              kind_holds<Kind::reload, ServerMessage::Reload> &&
              kind_holds<Kind::voice, ServerMessage::Voice> &&
              kind_holds<Kind::patch, ServerMessage::Patch> &&
              kind_holds<Kind::bundle_chunk, ServerMessage::BundleChunk> &&
              kind_holds<Kind::studio, ServerMessage::Studio> &&
              kind_holds<Kind::ui, ServerMessage::Ui>);

struct KindName {
    Kind label;
    std::string_view name;
};
constexpr KindName kind_names[] = {
    {Kind::welcome, "Welcome"},   {Kind::bundle_chunk, "BundleChunk"},
    {Kind::snapshot, "Snapshot"}, {Kind::remote, "Remote"},
    {Kind::reload, "Reload"},     {Kind::kick, "Kick"},
    {Kind::studio, "Studio"},     {Kind::voice, "Voice"},
    {Kind::voice_on, "VoiceOn"},  {Kind::ui, "Ui"},
    {Kind::patch, "Patch"},
};
// server_kind_name indexes the table directly by tag, so the rows must follow the enum's order.
static_assert(base::enum_table_in_order<Kind>(kind_names));

constexpr std::size_t mebibyte = 0x100000;
// One 256 KiB slice with 1,024 bytes for the tag, the offset and the length prefix.
constexpr std::size_t chunk_limit = 0x40400;
constexpr std::size_t small_limit = 0x10000;

// A snapshot is its update, the same for every receiver of it, then the receiver's part.
void write_snapshot_update(wire::Out& out, const WorldUpdateDto& update) {
    out.put(static_cast<std::uint8_t>(Kind::snapshot));
    out.put(update);
}

void write_snapshot_receiver(wire::Out& out, std::uint32_t input_ack,
                             std::span<const EffectEvent> effects) {
    out.put(input_ack);
    out.put(static_cast<std::uint64_t>(effects.size()));
    for (const auto& event : effects) out.put(effect_to_wire(event));
}

template <class T>
std::expected<void, EncodeError> write_kind(wire::Out& out, std::uint8_t tag, const T& body) {
    out.put(tag);
    out.put(body);
    return {};
}

std::expected<void, EncodeError> write_message(wire::Out& out, const ServerMessage& message) {
    const auto tag = static_cast<std::uint8_t>(message.kind.index());
    switch (static_cast<Kind>(tag)) {
        case Kind::welcome: {
            const auto& m = std::get<ServerMessage::Welcome>(message.kind);
            auto kinds = kinds_to_wire(m.kinds);
            // Conversion comes before the first put, so a refusal leaves the buffer without a
            // half-written message.
            if (!kinds) return std::unexpected(kinds.error());
            return write_kind(out, tag,
                              server_dto::Welcome{m.player, m.entity, m.tick_hz, m.bundle_digest,
                                                  m.bundle_len, std::move(*kinds)});
        }
        case Kind::snapshot: {
            // Written in place: the update is the bulk of the traffic and is never copied.
            const auto& m = std::get<ServerMessage::Snapshot>(message.kind);
            // A shared update wins over the message's own, which is then ignored;
            // encode_server_message makes the same choice when it sizes the buffer.
            write_snapshot_update(out, m.shared ? *m.shared : m.update);
            write_snapshot_receiver(out, m.input_ack, m.effects);
            return {};
        }
        case Kind::reload: {
            const auto& m = std::get<ServerMessage::Reload>(message.kind);
            auto kinds = kinds_to_wire(m.kinds);
            if (!kinds) return std::unexpected(kinds.error());
            return write_kind(out, tag,
                              server_dto::Reload{m.bundle_digest, m.bundle_len, std::move(*kinds)});
        }
        case Kind::voice: {
            const auto& m = std::get<ServerMessage::Voice>(message.kind);
            out.put(tag);
            out.put(m.speaker);
            out.put(m.seq);
            // Gain and pan shrink to one byte each, so the client receives 256 gain steps and 255
            // pan steps instead of floats.
            out.put(voice_gain_byte(m.gain));
            out.put(voice_pan_byte(m.pan));
            out.put(m.frame);
            return {};
        }
        case Kind::patch: {
            const auto& m = std::get<ServerMessage::Patch>(message.kind);
            auto doc = doc_to_wire(m.doc);
            if (!doc) return std::unexpected(doc.error());
            out.put(tag);
            out.put(m.folder);
            out.put(m.name);
            out.put(*doc);
            return {};
        }
        default:
            break;
    }
    // The other kinds are their own wire form.
    std::visit(
        [&](const auto& body) {
            using Body = std::decay_t<decltype(body)>;
            // The lambda is compiled for every alternative, so this test keeps the bodies that
            // need conversion out of write_kind. A new kind must join this list or get a case
            // above; with neither, no byte is written and within_limit has no tag to read.
            if constexpr (std::is_same_v<Body, ServerMessage::BundleChunk> ||
                          std::is_same_v<Body, ServerMessage::Remote> ||
                          std::is_same_v<Body, ServerMessage::Kick> ||
                          std::is_same_v<Body, ServerMessage::Studio> ||
                          std::is_same_v<Body, ServerMessage::VoiceOn> ||
                          std::is_same_v<Body, ServerMessage::Ui>) {
                write_kind(out, tag, body);
            }
        },
        message.kind);
    return {};
}

/// Room for a snapshot's bytes, guessed from the update's shape (a few bytes for each entity
/// and component and ten for each top-level value) so that writing it rarely regrows the
/// buffer; never more than a snapshot may take.
std::size_t snapshot_room(const WorldUpdateDto& update) {
    // One spawned entity with one component of 3 values gives 64 + 6 + 4 + 30 = 104 bytes. This is
    // only a reservation, so a low guess costs a regrowth and not a wrong message.
    std::size_t room = 64 + 5 * update.destroyed.size();
    for (const EntityStateDto& e : update.spawned) {
        room += 6;
        for (const ComponentDto& c : e.components) room += 4 + 10 * c.values.size();
    }
    for (const EntityChangeDto& e : update.changed) {
        room += 6;
        for (const ComponentChangeDto& c : e.changes) {
            room += 5 + (c.values ? 10 * c.values->size() : 0);
        }
    }
    return std::min(room, mebibyte + 1);
}

/// The bytes of a message, refused when they exceed the limit of its kind (its first byte).
std::expected<std::vector<std::uint8_t>, EncodeError> within_limit(
    std::vector<std::uint8_t> bytes) {
    // front() needs at least one byte, which the tag provides because it is put before any body. A
    // message of exactly the limit passes.
    const std::size_t tag = bytes.front();
    const std::size_t limit = server_kind_limit(tag);
    if (bytes.size() > limit) {
        return std::unexpected(
            FrameTooLarge{std::string(server_kind_name(tag)), bytes.size(), limit});
    }
    return bytes;
}

}  // namespace

std::string_view server_kind_name(std::size_t tag) {
    return tag < std::size(kind_names) ? kind_names[tag].name : std::string_view("?");
}

std::size_t server_kind_limit(std::size_t tag) {
    if (tag >= base::enum_count<Kind>) return small_limit;
    switch (static_cast<Kind>(tag)) {
        case Kind::welcome:
        case Kind::snapshot:
        case Kind::reload:
        case Kind::studio:
        case Kind::ui:
        case Kind::patch:
            return mebibyte;
        case Kind::bundle_chunk:
            return chunk_limit;
        // Remote, kick, voice and voice_on messages get the 65,536-byte limit here.
        default:
            return small_limit;
    }
}

std::uint8_t voice_gain_byte(float gain) {
    // NaN fails both comparisons below and would reach the cast unclamped, where converting it to
    // an integer is undefined.
    if (std::isnan(gain)) return 0;
    const float clamped = gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain;
    // Halves round away from zero: a gain of 0.5 gives 127.5 and so 128, while 1.5 is clamped
    // first and gives 255.
    return static_cast<std::uint8_t>(std::round(clamped * 255.0f));
}

std::int8_t voice_pan_byte(float pan) {
    if (std::isnan(pan)) return 0;
    const float clamped = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    // Scaling by 127 keeps the range even on both sides, so -128 is never produced; a pan of -0.5
    // gives -63.5 and so -64.
    return static_cast<std::int8_t>(std::round(clamped * 127.0f));
}

std::expected<std::vector<std::uint8_t>, EncodeError> encode_server_message(
    const ServerMessage& message) {
    std::vector<std::uint8_t> bytes;
    const auto* snap = std::get_if<ServerMessage::Snapshot>(&message.kind);
    bytes.reserve(snap ? snapshot_room(snap->shared ? *snap->shared : snap->update) : 256);
    wire::Out out(bytes);
    if (auto written = write_message(out, message); !written) {
        return std::unexpected(written.error());
    }
    if (out.too_deep()) return std::unexpected(TooDeep{max_value_depth});
    return within_limit(std::move(bytes));
}

std::expected<std::vector<std::uint8_t>, EncodeError> encode_snapshot_update(
    const WorldUpdateDto& update) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(snapshot_room(update));
    wire::Out out(bytes);
    write_snapshot_update(out, update);
    if (out.too_deep()) return std::unexpected(TooDeep{max_value_depth});
    // No size is checked here, because the limit covers the whole snapshot and its length is known
    // only once finish_snapshot adds the receiver's part.
    return bytes;
}

// The update bytes are measured but not changed, so one buffer can serve many receivers in turn.
// On refusal `receiver` still holds the tail just written, so the result has to be checked before
// sending.
std::expected<void, EncodeError> finish_snapshot(std::span<const std::uint8_t> update_bytes,
                                                 std::uint32_t input_ack,
                                                 std::span<const EffectEvent> effects,
                                                 std::vector<std::uint8_t>& receiver) {
    receiver.clear();
    wire::Out out(receiver);
    write_snapshot_receiver(out, input_ack, effects);
    // The empty test keeps front() from being called on an empty span; bytes from
    // encode_snapshot_update start with the snapshot tag.
    const std::size_t tag = update_bytes.empty() ? 0 : update_bytes.front();
    // Both parts count: an update of 1,048,500 bytes and a tail of 100 make 1,048,600, which is 24
    // past the limit of 1,048,576 although each part alone would fit.
    const std::size_t whole = update_bytes.size() + receiver.size();
    const std::size_t limit = server_kind_limit(tag);
    if (whole > limit) {
        return std::unexpected(FrameTooLarge{std::string(server_kind_name(tag)), whole, limit});
    }
    return {};
}

std::expected<ServerMessageDto, std::string> decode_server_message(
    std::span<const std::uint8_t> bytes) {
    ServerMessageDto message;
    // Reading is left to the overload below, so both forms accept and refuse the same bytes.
    if (auto decoded = decode_server_message(bytes, message); !decoded) {
        return std::unexpected(std::move(decoded.error()));
    }
    return message;
}

std::expected<void, std::string> decode_server_message(std::span<const std::uint8_t> bytes,
                                                       ServerMessageDto& message) {
    wire::In in(bytes);
    in.get(message);
    // The fault is tested before the leftovers, since a read that stopped early can also leave
    // bytes behind, and reporting those would hide the cause.
    if (!in.ok()) return std::unexpected(in.fault());
    if (in.remaining() != 0)
        return std::unexpected(std::to_string(in.remaining()) + " trailing bytes");
    return {};
}

}  // namespace dravo::net
