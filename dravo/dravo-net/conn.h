#pragma once
// Connections as the room sees them: one channel of transport events from every connection task
// to the server main task, one handle per connection through which the room queues encoded
// messages and asks for a close, and the connection number both sides name it by. No operation
// here waits.

#include <array>
#include <atomic>
#include <boost/container/small_vector.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/queue.h"

namespace dravo::net {

/// A connection's number: one counter for both transports, from 1, never reused.
using ConnId = std::uint64_t;

/// The capacity of a connection's outbound queue (items).
inline constexpr std::size_t outbound_capacity = 256;

/// The IP address of a peer: IPv4 as 4 bytes or IPv6 as 16, network order.
using IpAddress = std::variant<std::array<std::uint8_t, 4>, std::array<std::uint8_t, 16>>;

/// True for 127.0.0.0/8, ::1 and IPv4-mapped 127.0.0.0/8.
bool is_loopback(const IpAddress& address);

/// How one queued message must travel.
enum class Delivery : std::uint8_t {
    Reliable = 0,    ///< must arrive, in queue order
    Unreliable = 1,  ///< may be lost; WebTransport may send it as a datagram
};

/// Encoded bytes that many messages start with (one tick's world update, written once for every
/// session that is sent it): held by reference count, never copied on the way to the sockets.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

/// A message's own bytes after its shared ones. A snapshot's own part (the receiver's input
/// acknowledgement and a few effects) fits in place, so that queuing it allocates nothing.
using OwnBytes = boost::container::small_vector<std::uint8_t, 48>;

// Moving an item moves its tail, which holds up to 48 bytes in place: GCC's optimizer cannot see
// that a tail held in place is no longer, takes the copy of those bytes in Boost's small_vector,
// inlined into Outbound's implicit move, for an overread of the room, and warns in a Release
// build wherever an item is moved. The move reads only the bytes the tail holds. (Clang has no
// such warning.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
/// One item of a connection's outbound queue: an encoded server message, `head` then `tail`
/// (either may be empty). A message of its own is all head.
struct Outbound {
    Delivery kind = Delivery::Reliable;
    SharedBytes head;
    OwnBytes tail;

    /// The message's length (bytes).
    std::size_t size() const { return (head ? head->size() : 0) + tail.size(); }
    /// The message's bytes in order: the head's, then the tail's.
    std::array<std::span<const std::uint8_t>, 2> pieces() const {
        return {head ? std::span<const std::uint8_t>(*head) : std::span<const std::uint8_t>(),
                std::span<const std::uint8_t>(tail.data(), tail.size())};
    }
    /// The message's bytes in one buffer (a copy: for readers that decode it, never the sockets).
    std::vector<std::uint8_t> joined() const;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

/// A close the connection is asked for; an overflow close gives way to a reason the room asks
/// for before the connection acts on it.
struct CloseRequest {
    std::string reason;
    bool overflow = false;
};

/// The room's handle of one connection.
struct ConnHandle {
    QueueSender<Outbound> out;
    QueueSender<CloseRequest> close;
};

namespace net_event {
/// The connection is ready to carry messages.
struct Connected {
    ConnId conn = 0;
    ConnHandle handle;
    std::optional<IpAddress> peer_ip;
    /// The upgrade request named an Origin that is not loopback: a page from elsewhere.
    bool foreign_origin = false;
};
/// A client message arrived and decoded.
struct Message {
    ClientMessage msg;
    ConnId conn = 0;
};
/// The connection task is ending.
struct Closed {
    ConnId conn = 0;
};
}  // namespace net_event

/// Transport events, posted by the connection tasks in order.
struct NetEvent {
    using Connected = net_event::Connected;
    using Message = net_event::Message;
    using Closed = net_event::Closed;
    std::variant<Connected, Message, Closed> kind;
};

/// The server main task's end of the event channel.
using EventReceiver = QueueReceiver<NetEvent>;

/// What a transport holds to reach the room: the event channel and the shared id counter.
struct EventSink {
    QueueSender<NetEvent> events;
    std::shared_ptr<std::atomic<std::uint64_t>> counter;
};

/// A new event channel (no capacity limit) with its id counter at 1.
std::pair<EventSink, EventReceiver> make_event_channel();

/// What `register_connection` gives the connection task.
struct Registration {
    ConnId conn = 0;
    QueueReceiver<Outbound> out;
    QueueReceiver<CloseRequest> close;
};

/// Takes the next id, makes both queues and posts `Connected` (dropped when the channel is
/// closed).
Registration register_connection(EventSink& sink, std::optional<IpAddress> peer_ip,
                                 bool foreign_origin);

/// Posts a decoded message of `conn`.
void post_message(EventSink& sink, ConnId conn, ClientMessage msg);

/// Prints "connection {conn} closed: {reason}" on standard error and posts `Closed`: the last
/// act of a registered connection.
void report_closed(EventSink& sink, ConnId conn, const std::string& reason);

/// Offers encoded bytes reliably; a full queue drops them and asks for a close with "send queue
/// full"; a gone queue drops them.
void offer_reliable(ConnHandle& handle, std::vector<std::uint8_t> bytes);

/// Offers the last message before a close (a kick's reason) reliably; a full queue gives up
/// its newest item for it, so the client still reads why it is closed.
void offer_final(ConnHandle& handle, std::vector<std::uint8_t> bytes);

/// Offers encoded bytes unreliably; a refused item is dropped without a close. The outcome
/// tells a full queue (the client reads too slowly) from a gone one.
Offer offer_unreliable(ConnHandle& handle, std::vector<std::uint8_t> bytes);

/// `offer_unreliable` of the message `head` then `tail`: the head is shared, not copied.
Offer offer_unreliable(ConnHandle& handle, SharedBytes head, std::span<const std::uint8_t> tail);

/// Asks the connection to close with `reason`; the first reason stands, except that an
/// overflow close not yet acted on gives way to it.
void close_session(ConnHandle& handle, const std::string& reason);

}  // namespace dravo::net
