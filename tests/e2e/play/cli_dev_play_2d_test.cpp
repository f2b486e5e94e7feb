// A 2D side-view game end to end: under `test`, a server script logs what the sprites block
// and the 2d kit's Camera fronts answer and the Luau test finds the scene's sprites; under
// `dev --headless` a joined client sees its own character drawn as the kit's stock sprite, and
// the free camera a server script gives it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using morva::schema::Value;
using morva::schema::ValueList;

// This is the whole manifest, not a tail added to a generated one. The zoom of 10 is what the free
// camera's range in the second test is derived from, so the two must change together.
const char* manifest = R"(name = "Flat Test"
engine_api = 1
tick_hz = 30
max_players = 4
view = "2d-side"

[blocks.avatar]
version = "1"

[blocks.camera]
version = "1"
[blocks.camera.settings]
zoom = 10
)";

// The two sprites differ in whether the stock library holds their image: `sprites.check` finds
// nothing wrong with the crate and one problem with the sign. The scripts look entities up by
// these ids.
const char* scene = R"({"entities": [
 {"id": "spawn", "components": {"Transform": {"position": [0, 1, 0]}, "SpawnPoint": {}}},
 {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 1]}}},
 {"id": "crate", "components": {"Transform": {"position": [2, 1, 0]}, "Sprite": {"image": "stock:hero_fox/side"}}},
 {"id": "sign", "components": {"Transform": {"position": [4, 1, 0]}, "Sprite": {"image": "stock:nothing/here"}}}
]}
)";

// Writes the manifest and the scene without running `init`, so no starter files are in the way. It
// leaves `server` and `tests` empty for the caller to fill before it starts the CLI. The folder
// lives inside `home`, which has to outlive every use of the returned path.
fs::path write_game(const e2e::TempDir& home) {
    const fs::path dir = home.path() / "flat";
    fs::create_directories(dir / "server");
    fs::create_directories(dir / "tests");
    std::ofstream(dir / "tovlen.toml") << manifest;
    std::ofstream(dir / "scene.json") << scene;
    return dir;
}

TEST(Cli2d, TheKitsFrontsAndSpriteChecksAnswerUnderTest) {
    e2e::TempDir home;
    const fs::path dir = write_game(home);
    // Both `setMode` calls are given the crate, which is no player, yet the second is expected to
    // fail on its zoom: the options are checked before the entity. The 0.2 s wait gives the Luau
    // test time to take its mark before the first line is logged.
    std::ofstream(dir / "server" / "main.luau") << R"(local sprites = require("@blocks/sprites")
task.spawn(function()
    task.wait(0.2)
    log(`crate problems {#sprites.check(World.find("crate"))}`)
    log(`sign problems {table.concat(sprites.check(World.find("sign")), "; ")}`)
    local ok, err = pcall(Camera.setMode, World.find("crate"), "free")
    log(`free on a crate {ok} {err}`)
    ok, err = pcall(Camera.setMode, World.find("crate"), "free", { zoom = 3 })
    log(`free zoom {ok} {err}`)
    ok, err = pcall(Camera.setBackground, {})
    log(`background {ok} {err}`)
    ok, err = pcall(Camera.screenToWorld, World.find("crate"), 1, 2)
    log(`screen {ok} {err}`)
end)
)";
    // The sign's message holds double quotes, so its Luau literal is single-quoted and escapes the
    // apostrophe; the raw string passes that backslash through untouched. Images are gathered by
    // scene id, so other sprites in the world don't disturb the two checks.
    std::ofstream(dir / "tests" / "flat.luau") << R"(local mark = test.eventMark()
test.expectEvent("crate problems 0", 10, mark)
test.expectEvent('sign problems image "stock:nothing/here" isn\'t in the stock library', 10, mark)
test.expectEvent("free on a crate false Camera.setMode: expected a player", 10, mark)
test.expectEvent("free zoom false Camera.setMode: zoom must be a table of min and max, got number", 10, mark)
test.expectEvent("background false Camera.setBackground is only available on the client", 10, mark)
test.expectEvent("screen false Camera.screenToWorld is only available on the client", 10, mark)
local images = {}
for _, e in test.entities({ component = "Sprite" }) do
    images[e.sceneId or "?"] = e.components.Sprite.image
end
assert(images.crate == "stock:hero_fox/side", `crate shows {images.crate}`)
assert(images.sign == "stock:nothing/here", `sign shows {images.sign}`)
)";
    // Points the user configuration folder into the temporary home, so the run doesn't depend on
    // the settings of the machine's user.
    const auto run = e2e::run_cli(
        {"test", dir.string()}, {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("PASS flat.luau"), std::string::npos) << run.out << run.err;
}

// False when the value is not a float. Exact comparison is fine here because the expected 5 and 40
// have exact binary forms.
bool number_is(const Value& v, double n) {
    const double* f = v.as_float();
    return f && *f == n;
}

// A Sprite: its first field is the image.
bool sprite_of(const ValueList& values, const std::string& image) {
    // The list carries no component name, so the count of 16 fields is what tells a Sprite apart,
    // and it also guards the access to the first one. A field added to Sprite needs a new count
    // here.
    return values.size() == 16 && values[0].as_str() && *values[0].as_str() == image;
}

// An unbounded FreeCamera: min, max, zoom range, bounded, automatic.
bool free_camera(const ValueList& values, double zoom_min, double zoom_max) {
    // `as_bool` gives a pointer, so the flag is tested for its type first and then for being
    // false. The position bounds and the automatic flag are not compared.
    return values.size() == 6 && number_is(values[2], zoom_min) &&
           number_is(values[3], zoom_max) && values[4].as_bool() && !*values[4].as_bool();
}

TEST(CliDevPlay2d, AJoinedClientSeesItsStockSpriteAndTheFreeCameraAScriptGives) {
    e2e::TempDir home;
    const fs::path dir = write_game(home);
    // The log line follows `setMode`, so it appears only if that call raised no error.
    std::ofstream(dir / "server" / "main.luau") << R"(Players.onJoined(function(player)
    task.wait(1)
    Camera.setMode(player, "free")
    log(`free for {Players.name(player)}`)
end)
)";
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;
    auto client = e2e::GameClient::connect(url);
    ASSERT_TRUE(client) << client.error();
    auto joined = (*client)->join("fox", 30s);
    ASSERT_TRUE(joined) << joined.error() << dev.err;
    const std::uint32_t entity = joined->welcome.entity;

    e2e::EntityView player;
    bool drawn = false;
    bool freed = false;
    std::optional<std::uint32_t> acked;
    std::uint32_t seq = 0;
    // Runs until both sights are seen or 30 s have passed. The deadline is looked at only between
    // messages, so a last wait of up to 5 s can overrun it.
    for (const auto end = std::chrono::steady_clock::now() + 30s;
         !(drawn && freed) && std::chrono::steady_clock::now() < end;) {
        dravo::net::InputState input{.seq = ++seq};
        ASSERT_TRUE((*client)->send({ClientMessage::Input{input, acked}}));
        auto message = (*client)->next(5s);
        ASSERT_TRUE(message) << message.error() << "\n" << dev.err;
        const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind);
        // Other kinds of message are passed over; the next input then repeats the last
        // acknowledged tick, or none before the first snapshot.
        if (!snapshot) continue;
        acked = snapshot->update.tick();
        player.apply(snapshot->update, entity);
        // Once seen, the sprite stays counted, while `freed` is worked out afresh from the view
        // after each snapshot. The two therefore need not show up in the same one.
        drawn = drawn || player.any([](const ValueList& v) {
                    return sprite_of(v, "stock:hero_fox/side");
                });
        // The camera block's zoom of 10 gives the free camera 5 to 40 m.
        freed = player.any([](const ValueList& v) { return free_camera(v, 5, 40); });
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    // These are EXPECTs, so a missing sprite and a missing camera are both reported in one run.
    EXPECT_TRUE(drawn) << dev.out << dev.err;
    EXPECT_TRUE(freed) << dev.out << dev.err;
    EXPECT_NE(dev.out.find("free for fox"), std::string::npos) << dev.out;
}

}  // namespace
