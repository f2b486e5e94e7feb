#include "dravo/dravo-net/conn.h"

#include <fmt/format.h>

#include <cstdio>

namespace dravo::net {
namespace {

Outbound whole(Delivery kind, std::vector<std::uint8_t> bytes) {
    return Outbound{kind, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), {}};
}

}  // namespace

std::vector<std::uint8_t> Outbound::joined() const {
    std::vector<std::uint8_t> out;
    out.reserve(size());
    for (const auto piece : pieces()) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

bool is_loopback(const IpAddress& address) {
    if (const auto* v4 = std::get_if<0>(&address)) return (*v4)[0] == 127;
    const auto& v6 = std::get<1>(address);
    bool low_zero = true;
    for (int i = 0; i < 15; ++i) low_zero = low_zero && v6[i] == 0;
    if (low_zero && v6[15] == 1) return true;
    bool mapped = true;
    for (int i = 0; i < 10; ++i) mapped = mapped && v6[i] == 0;
    return mapped && v6[10] == 0xFF && v6[11] == 0xFF && v6[12] == 127;
}

std::pair<EventSink, EventReceiver> make_event_channel() {
    auto [sender, receiver] = EventReceiver::make();
    EventSink sink{std::move(sender), std::make_shared<std::atomic<std::uint64_t>>(1)};
    return {std::move(sink), std::move(receiver)};
}

Registration register_connection(EventSink& sink, std::optional<IpAddress> peer_ip,
                                 bool foreign_origin) {
    const ConnId conn = sink.counter->fetch_add(1);
    auto [out_sender, out_receiver] = QueueReceiver<Outbound>::make(outbound_capacity);
    auto [close_sender, close_receiver] = QueueReceiver<CloseRequest>::make(1);
    sink.events.offer(NetEvent{
        NetEvent::Connected{conn, ConnHandle{std::move(out_sender), std::move(close_sender)},
                            peer_ip, foreign_origin}});
    return Registration{conn, std::move(out_receiver), std::move(close_receiver)};
}

void post_message(EventSink& sink, ConnId conn, ClientMessage msg) {
    sink.events.offer(NetEvent{NetEvent::Message{std::move(msg), conn}});
}

void report_closed(EventSink& sink, ConnId conn, const std::string& reason) {
    const std::string line = fmt::format("connection {} closed: {}\n", conn, reason);
    std::fwrite(line.data(), 1, line.size(), stderr);
    sink.events.offer(NetEvent{NetEvent::Closed{conn}});
}

void offer_reliable(ConnHandle& handle, std::vector<std::uint8_t> bytes) {
    if (handle.out.offer(whole(Delivery::Reliable, std::move(bytes))) == Offer::full) {
        handle.close.offer(CloseRequest{"send queue full", true});
    }
}

void offer_final(ConnHandle& handle, std::vector<std::uint8_t> bytes) {
    handle.out.offer_replacing(whole(Delivery::Reliable, std::move(bytes)),
                               [](const Outbound&) { return true; });
}

Offer offer_unreliable(ConnHandle& handle, std::vector<std::uint8_t> bytes) {
    return handle.out.offer(whole(Delivery::Unreliable, std::move(bytes)));
}

Offer offer_unreliable(ConnHandle& handle, SharedBytes head, std::span<const std::uint8_t> tail) {
    return handle.out.offer(
        Outbound{Delivery::Unreliable, std::move(head), OwnBytes(tail.begin(), tail.end())});
}

void close_session(ConnHandle& handle, const std::string& reason) {
    handle.close.offer_replacing(CloseRequest{reason, false},
                                 [](const CloseRequest& held) { return held.overflow; });
}

}  // namespace dravo::net
