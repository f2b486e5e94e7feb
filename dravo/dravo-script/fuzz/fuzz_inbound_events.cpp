// Turns arbitrary bytes into a stream of client events (remote events with random names,
// senders and values, HUD events) and steps a server and a client host over them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/host/step.h"
#include "morva/morva-world/new_world.h"

namespace {

namespace schema = morva::schema;
using namespace dravo::script;

// Decodes the input front to back. Past the end `byte` gives 0 and doesn't move, so a value cut
// short is filled up with zeros and no read leaves the buffer.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text() {
        // Gives 0 to 79 characters, fewer if the input ends first.
        std::size_t length = byte() % 80;
        std::string out;
        while (length-- > 0 && !done()) out.push_back(static_cast<char>(byte()));
        return out;
    }
    schema::Value value() {
        switch (byte() % 5) {
            case 0:
                return schema::Value::integer(static_cast<std::int8_t>(byte()));
            case 1:
                return schema::Value::number(static_cast<double>(byte()) / 3.0);
            case 2:
                return schema::Value::string(text());
            case 3:
                return schema::Value::boolean(byte() & 1);
            default:
                return schema::Value::list({schema::Value::string(text())});
        }
    }
};

// The server declares both events and the client below only "Say", so a "Move" sent to the client
// is an undeclared event there.
const char* k_server = R"(
Remote.event("Say", { text = "" }, { rate = 4 })
Remote.event("Move", { x = 0, y = 0 })
Remote.on("Say", function(player, args) log(#args.text) end)
Remote.on("Move", function(player, args) log(args.x + args.y) end)
)";

const char* k_client = R"(
Remote.event("Say", { text = "" })
Remote.on("Say", function(args) log(#args.text) end)
)";

std::vector<InboundEvent> events_from(Reader& in) {
    static const char* k_names[] = {"Say", "Move", "", "Nope"};
    std::vector<InboundEvent> events;
    // Every pass uses up at least one byte, so the loop ends. The cap of 256 splits a long input
    // over several steps.
    while (!in.done() && events.size() < 256) {
        // One byte picks the shape. Low bits of 3 mean a HUD event. Otherwise bit 4 asks for a
        // random name and bit 8 for a sender: 12 gives a remote event with both, 0 one with a
        // listed name and no sender.
        std::uint8_t kind = in.byte();
        if (kind % 4 == 3) {
            events.push_back(
                inbound::Hud{in.text(), {static_cast<HudEventKind>(in.byte() % 4), in.text()}});
            continue;
        }
        std::string name = kind & 4 ? in.text() : k_names[in.byte() % 4];
        schema::ValueList args;
        for (std::size_t n = in.byte() % 4; n > 0; --n) args.push_back(in.value());
        std::optional<std::uint32_t> from;
        if (kind & 8) from = in.byte() % 6;
        events.push_back(inbound::Remote{{std::move(name), std::move(args)}, from});
    }
    return events;
}

struct Side {
    std::optional<ScriptHost> host;
    std::optional<morva::world::World> world;

    Side(bool client, const char* source) {
        auto made = create_script_host({.deterministic = true}, client);
        morva::world::WorldOptions options;
        options.mirror = client;
        auto built = morva::world::new_world(options, {}, nullptr);
        // Both are stored or neither is, so the check of `host` in `step` covers `world` too.
        if (!made || !built) return;
        host = std::move(*made);
        world = std::move(*built);
        auto side = client ? dravo::package::Side::Client : dravo::package::Side::Server;
        (void)load_scripts(*host, std::vector<dravo::package::Script>{{side, "main", source}},
                           *world);
    }

    void step(std::vector<InboundEvent> events) {
        if (!host) return;
        ++world->tick;
        (void)step_scripts(*host, *world, {}, std::move(events));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so each side is built once and its state carries over from one input to the next.
    static Side server(false, k_server);
    static Side client(true, k_client);
    Reader in{data, size};
    while (!in.done()) {
        std::vector<InboundEvent> events = events_from(in);
        // The server gets a copy because the client still needs the same events, which are then
        // moved.
        server.step(events);
        client.step(std::move(events));
    }
    return 0;
}
