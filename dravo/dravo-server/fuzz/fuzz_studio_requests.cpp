// Random studio requests into a room with a studio: editors that say hello with the token or
// without it, edits read from the input or built as valid ops on the scene, undo, redo, resets,
// the rooms kinds, MCP asks and room ticks with clock steps. Nothing may crash, and the
// studio's editors stay open connections.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/tick/tick.h"
#include "lib/luau/runtime/heap_lane.h"
#include "morva/morva-world/package/validate.h"

namespace {

using namespace dravo;
namespace request = net::studio_request;

struct Reader {
    std::span<const std::uint8_t> data;
    std::uint8_t byte() {
        if (data.empty()) return 0;
        const std::uint8_t b = data.front();
        data = data.subspan(1);
        return b;
    }
    // Copies the bytes out, so the text doesn't depend on the input buffer. Asking for more than
    // is left gives what is left.
    std::string text(std::size_t n) {
        n = std::min(n, data.size());
        std::string out(reinterpret_cast<const char*>(data.data()), n);
        data = data.subspan(n);
        return out;
    }
};

// The game folder of this process, removed when the run ends so that runs leave nothing behind.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Copies the studio fixture once per process, so the source tree is not the folder being edited.
// The process id in the name keeps fuzzers running side by side apart.
const std::filesystem::path& game_folder() {
    static const ScratchFolder folder{[] {
        auto path = std::filesystem::temp_directory_path() /
                    ("tovlen-fuzz-studio-" + std::to_string(::getpid()));
        // A folder left under the same process id has to go first, as the copy would fail on files
        // that already exist.
        std::filesystem::remove_all(path);
        std::filesystem::copy(
            std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-server/tests/fixtures/studio",
            path, std::filesystem::copy_options::recursive);
        return path;
    }()};
    return folder.path;
}

// Ops a valid edit session is made of, with a number from the input.
std::string built_op(Reader& in) {
    // The same number picks the entity and serves as the value: bytes 5 and 0 build a set_field
    // that moves "crate" to [5,1,2].
    const int n = in.byte();
    // "new" exists only after an add_entity op, so ops on it meet both a missing and a present
    // entity.
    const std::string ids[] = {"floor", "crate", "spawn", "new"};
    const std::string& id = ids[n % 4];
    switch (in.byte() % 8) {
        case 0:
            return R"({"op":"set_field","id":")" + id +
                   R"(","component":"Transform","field":"position","value":[)" + std::to_string(n) +
                   ",1,2]}";
        case 1:
            return R"({"op":"add_entity","entity":{"id":"new","components":{"Transform":{}}}})";
        case 2:
            return R"({"op":"remove_entity","id":")" + id + "\"}";
        // The new ids r0 to r2 are not in the list above, so after a rename later ops on the old
        // id meet a missing entity. Three targets make clashes between renames likely.
        case 3:
            return R"({"op":"rename","id":")" + id + R"(","new_id":"r)" + std::to_string(n % 3) +
                   "\"}";
        case 4:
            return R"({"op":"set_map","id":"m)" + std::to_string(n % 3) +
                   R"(","map":{"size":[2,2]}})";
        case 5:
            // The raw string ends at its first closing parenthesis followed by a quote, so the
            // text so far stops after "print(". The next pieces complete it, and 5 gives print(5).
            return R"({"op":"set_script","path":"client/s.luau","source":"print()" +
                   std::to_string(n) + ")\"}";
        case 6:
            return R"({"op":"place_stock_layout","layout":"damson_gatehouse","instance":"g)" +
                   std::to_string(n % 4) + R"(","position":[0,0,0],"yaw":)" + std::to_string(n) +
                   "}";
        default:
            return R"({"op":"set_block_setting","block":"health","setting":"max","value":)" +
                   std::to_string(n) + "}";
    }
}

}  // namespace

// Builds a new room for each input, but the folder belongs to the process, so anything a run
// writes there is loaded by the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loaded =
        package::load_package_folder(game_folder(), morva::world::package::package_load_options());
    if (!loaded) std::abort();
    // The room's states lie in the lane of the running thread, as a served room's do.
    static const auto lane = luau::HeapLane::take(0);
    auto built = server::room_new(loaded->package, game_folder(), 1, std::string("secret"), false,
                                  true, lane ? &*lane : nullptr);
    if (!built) std::abort();
    server::Room room = std::move(*built);
    auto start = room.started_at;
    std::chrono::milliseconds elapsed{0};
    // Time stands still between clock steps, so a run depends on its input and not on the
    // machine's speed.
    room.clocks.monotonic = [&] { return start + elapsed; };
    auto [sink, events] = net::make_event_channel();
    std::vector<net::Registration> connections;
    const auto pump = [&] {
        while (auto event = events.try_take())
            server::handle_client_message(room, std::move(*event));
    };
    Reader in{std::span(data, size)};
    for (int step = 0; step < 64 && !in.data.empty(); ++step) {
        // This byte chooses the step and also the sender. Modulo 9, a 0 connects, a 1 moves the
        // clock and ticks, a 2 makes an MCP ask, and the rest send a client message. With three
        // connections open, 12 sends from the first.
        const std::uint8_t what = in.byte();
        // Once three connections are open, a 0 falls through and becomes an ordinary request.
        if (connections.size() < 3 && what % 9 == 0) {
            connections.push_back(
                net::register_connection(sink, std::array<std::uint8_t, 4>{127, 0, 0, 1}, false));
            pump();
            continue;
        }
        if (what % 9 == 1) {
            elapsed += std::chrono::milliseconds(in.byte() * 10);
            server::room_tick(room);
            continue;
        }
        net::StudioRequest req;
        switch (in.byte() % 10) {
            case 0:
                // An odd byte sends the room's token. Otherwise up to six bytes of input are sent,
                // which will mostly be a wrong token.
                req = request::Hello{in.byte() % 2 ? std::string("secret") : in.text(6)};
                break;
            case 1:
                // Braces evaluate their arguments from left to right, so the number is read before
                // the op's bytes. With parentheses the order would be unspecified and an input
                // might not replay the same way.
                req = request::Op{in.byte(), built_op(in)};
                break;
            case 2:
                req = request::Op{in.byte(), in.text(in.byte() % 64)};
                break;
            case 3:
                req = request::Undo{in.byte()};
                break;
            case 4:
                req = request::Redo{in.byte()};
                break;
            case 5:
                req = request::Reset{};
                break;
            case 6:
                req = request::ScriptErrors{};
                break;
            case 7:
                req = request::RenameImage{"images/x.png", in.text(8)};
                break;
            default:
                req = request::PublishImpact{};
        }
        // Without a connection no client could send the request, so it goes in as an MCP ask
        // instead of being wasted.
        if (what % 9 == 2 || connections.empty()) {
            // The receiver lives to the end of the block, past the call that may answer. The
            // answer itself is not read.
            auto [sender, receiver] = net::QueueReceiver<net::StudioAnswer>::make(1);
            server::on_studio_event(
                room, server::StudioAsk{server::StudioAsk::Studio{std::move(req), sender}});
            continue;
        }
        // The sender need not have said hello, so requests from connections that are not editors
        // are tried too.
        const auto& conn = connections[what % connections.size()];
        net::post_message(sink, conn.conn,
                          net::ClientMessage{net::ClientMessage::Studio{std::move(req)}});
        pump();
    }
    // Each editor the studio lists must still have a session in the room, or the studio would be
    // holding the id of a connection that is gone.
    for (const net::ConnId editor : room.studio->editors) {
        if (!room.sessions.contains(editor)) std::abort();
    }
    return 0;
}
