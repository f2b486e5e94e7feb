// Random sequences of transport events into the room's message handler: connections from
// loopback, remote and foreign-origin peers, client messages decoded from the input (and joins
// built from it, so the join paths are reached often), closes, clock steps and room ticks on a
// local and a hosted room. Any sequence must leave the room consistent and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/tick/tick.h"
#include "lib/luau/runtime/heap_lane.h"
#include "morva/morva-world/package/validate.h"

namespace {

using namespace dravo;

// Consumes the fuzz input from the front. Reading past the end gives zeros or a shorter span
// instead of failing, so an input may stop in the middle of a step.
struct Reader {
    std::span<const std::uint8_t> data;
    bool empty() const { return data.empty(); }
    std::uint8_t byte() {
        if (data.empty()) return 0;
        const std::uint8_t b = data.front();
        data = data.subspan(1);
        return b;
    }
    std::span<const std::uint8_t> bytes(std::size_t n) {
        // Clamping first keeps first() and subspan() within their precondition. The returned span
        // points into the input and owns nothing.
        n = std::min(n, data.size());
        auto out = data.first(n);
        data = data.subspan(n);
        return out;
    }
};

// Loaded once per process and shared by both rooms. A fixture that fails to load aborts, since no
// input could be tested without it.
const package::Package& fixture_package() {
    static const package::Package package = [] {
        auto loaded = package::load_package_folder(
            std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-server/tests/fixtures/tiny",
            morva::world::package::package_load_options());
        if (!loaded) std::abort();
        return loaded->package;
    }();
    return package;
}

// Both rooms are static and outlive a run, so whatever one input leaves behind is met by the next.
// The hosted state is added once, on the first request for that room.
server::Room& room_for(bool hosted) {
    // The rooms' states lie in the lane of the running thread, as a served room's do.
    static const auto lane = luau::HeapLane::take(0);
    static server::Room rooms[2] = {
        std::move(*server::room_new(fixture_package(), "/nonexistent", 1, std::nullopt, false,
                                    true, lane ? &*lane : nullptr)),
        std::move(*server::room_new(fixture_package(), "/nonexistent", 1, std::nullopt, false,
                                    true, lane ? &*lane : nullptr))};
    server::Room& room = rooms[hosted ? 1 : 0];
    if (hosted && !room.hosted) {
        room.hosted = server::HostedState{};
        room.hosted->server_id = "s";
        // Turns raw bytes into claims with no cryptography, so the input can reach the different
        // ticket outcomes. Bytes 0x11 0x01 give account 1, server "s", the late expiry, an adult
        // and role 1.
        room.hosted->decode_ticket = [](std::span<const std::uint8_t> bytes)
            -> std::expected<server::TicketClaims, server::TicketError> {
            // The claims read bytes 0 and 1 and take the name from byte 2 on, so shorter input has
            // to be turned away first.
            if (bytes.size() < 2) return std::unexpected(server::TicketError::Malformed);
            server::TicketClaims ticket;
            ticket.account_id = bytes[0] % 8;
            // An odd second byte matches the room's own server_id and an even one names another
            // server. A multiple of 3 gives expiry 0, so 3 means the right server with a ticket
            // long expired.
            ticket.server_id = bytes[1] % 2 ? "s" : "t";
            ticket.expires = bytes[1] % 3 ? 4'000'000'000 : 0;
            ticket.shown_name = std::string(bytes.begin() + 2, bytes.end());
            ticket.handle = "h";
            ticket.age_band = bytes[0] & 8 ? "guest" : "adult";
            ticket.role = static_cast<std::uint8_t>(bytes[0] / 16 % 3);
            return ticket;
        };
        server::build_spectator_names(room, {"eye"});
    }
    if (!hosted) server::build_spectator_names(room, {"eye"});
    return room;
}

net::IpAddress peer_of(std::uint8_t b) {
    switch (b % 4) {
        case 0:
            return std::array<std::uint8_t, 4>{127, 0, 0, 1};
        case 1:
            return std::array<std::uint8_t, 4>{10, 0, 0, static_cast<std::uint8_t>(b >> 2)};
        case 2: {
            std::array<std::uint8_t, 16> v6{};
            v6[15] = 1;
            return v6;
        }
        default: {
            std::array<std::uint8_t, 16> v6{};
            v6[0] = 0x20;
            v6[7] = static_cast<std::uint8_t>(b);
            return v6;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{{data, size}};
    server::Room& room = room_for(in.byte() & 1);
    auto [sink, events] = net::make_event_channel();
    std::vector<net::Registration> conns;
    std::uint64_t clock_ms = 0;
    const auto start = room.started_at;
    // The clock refers to this run's clock_ms, so it has to be set anew in each run before the
    // room is used.
    room.clocks.monotonic = [&clock_ms, start] {
        return start + std::chrono::milliseconds(clock_ms);
    };
    // Needs at least one connection, as the modulo would otherwise divide by zero. Closed
    // connections stay in conns, so later steps can also post to or close one that is already
    // gone.
    const auto pick = [&](std::uint8_t b) { return conns[b % conns.size()].conn; };
    const auto pump = [&] {
        while (auto event = events.try_take())
            server::handle_client_message(room, std::move(*event));
    };
    for (int steps = 0; !in.empty() && steps < 64; ++steps) {
        const std::uint8_t op = in.byte();
        switch (op % 6) {
            case 0: {
                const std::uint8_t b = in.byte();
                conns.push_back(net::register_connection(sink, peer_of(b), b & 0x80));
                break;
            }
            case 1: {
                if (conns.empty()) break;
                const net::ConnId conn = pick(in.byte());
                const std::size_t len = in.byte();
                auto msg = net::decode_client_message(in.bytes(len));
                // Bytes that don't decode are dropped here and never reach the room.
                if (msg) net::post_message(sink, conn, std::move(*msg));
                break;
            }
            case 2: {
                if (conns.empty()) break;
                const net::ConnId conn = pick(in.byte());
                const std::uint8_t b = in.byte();
                // Each low bit of b switches one part of the join. With b = 14 the version is 55,
                // the name is the spectator name "eye", the digest matches and a ticket of at most
                // 7 bytes follows.
                net::ClientMessage::Join join;
                join.version = b & 1 ? 56 : 55;
                // Only the names a to e occur, so that joins often collide on a name.
                join.name = b & 2 ? "eye" : std::string(1, static_cast<char>('a' + b % 5));
                if (b & 4) join.bundle_digest = room.host.bundle_digest;
                if (b & 8) {
                    auto ticket = in.bytes(in.byte() % 8);
                    join.ticket = std::vector<std::uint8_t>(ticket.begin(), ticket.end());
                }
                net::post_message(sink, conn, net::ClientMessage{std::move(join)});
                break;
            }
            case 3:
                if (!conns.empty()) net::report_closed(sink, pick(in.byte()), "peer closed");
                break;
            case 4:
                // A step adds at most 2550 ms, and the clock never runs backwards.
                clock_ms += in.byte() * 10;
                break;
            default:
                server::room_tick(room);
                break;
        }
        pump();
    }
    // Closes every connection, even those closed before, because the room is used again by the
    // next input.
    for (const auto& reg : conns) net::report_closed(sink, reg.conn, "end");
    pump();
    // No session may be player and spectator at once. This has something to check only if a
    // session survived the closes, which the next test forbids anyway.
    for (const auto& [conn, session] : room.sessions) {
        if (session.player && session.spectator) std::abort();
    }
    if (!room.sessions.empty()) std::abort();
    return 0;
}
