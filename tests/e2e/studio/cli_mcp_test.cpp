// The MCP endpoint on a real game server with a studio, started in-process on a game folder made
// by `init` (no command starts a studio yet): an MCP client reads, edits, checks and playtests the
// running game through the tools.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "dravo/dravo-mcp/server.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-world/package/validate.h"
#include "tests/e2e/support/mcp_client.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

using e2e::free_port;

// Runs a real game server with its MCP endpoint inside the test process and drives it over
// loopback. Each test calls start(), which makes a fresh game folder with the command line's init,
// loads it and spawns the server, then client(), which connects to the port kept in the fixture
// and does the MCP handshake. Tools are called by name and their text and error flag are compared,
// often word for word, so a reworded message needs a changed test. start() must come before
// client(); stop() may come early, since TearDown can call it again without harm.
class McpServer : public ::testing::Test {
  protected:
    // A token becomes part of the endpoint's path: with "abc" the endpoint is /mcp/abc, and
    // without one it is /mcp, the default path of client().
    void start(std::optional<std::string> token = std::nullopt, bool studio = true) {
        dir_ = home_.path() / "game";
        ASSERT_EQ(e2e::run_cli({"init", dir_.string(), "--starter", "blank"}).status, 0);
        auto loaded = dravo::package::load_package_folder(dir_, morva::world::package::package_load_options());
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        dravo::server::ServerInputs inputs;
        inputs.options = dravo::server::default_server_options();
        inputs.options.game_folder = dir_;
        if (studio) inputs.options.studio_token = "secret";
        // The port is picked before the server is spawned and kept in port_, because client()
        // dials it later.
        port_ = free_port();
        inputs.options.mcp_addr = dravo::server::BindAddress{"127.0.0.1", port_};
        inputs.options.mcp_path_token = token;
        // The package is moved out of the load result, so nothing below may read it from there.
        inputs.package = std::move(loaded->package);
        inputs.hooks.serve_mcp = dravo::mcp_tools::serve_mcp_with(mcp::EndpointSettings{}, 5s);
        auto server = dravo::server::spawn_server(std::move(inputs));
        ASSERT_TRUE(server) << server.error().to_string();
        server_ = std::move(*server);
    }
    void stop() {
        // server_ is empty when start() failed before the spawn or when the test stopped the
        // server itself; the reset below is what makes TearDown's second call return here.
        if (!server_) return;
        dravo::server::stop_local_server(*server_);
        server_.reset();
    }
    void TearDown() override { stop(); }

    e2e::McpClient client(std::string path = "/mcp") {
        e2e::McpClient out(port_, std::move(path));
        // The handshake is done here so that a test can call tools at once. A test that expects no
        // endpoint at a path has to build the McpClient itself.
        out.initialize();
        return out;
    }

    // Declared before server_ and so destroyed after it: the folder outlives the server that works
    // on it.
    e2e::TempDir home_;
    fs::path dir_;
    std::uint16_t port_ = 0;
    std::optional<dravo::server::LocalServer> server_;
};

TEST_F(McpServer, TheCatalogue) {
    start();
    auto mcp = client();
    const json listed = mcp.request("tools/list", json::object());
    const json& tools = listed["result"]["tools"];
    std::vector<std::string> names;
    for (const json& tool : tools) names.push_back(tool["name"]);
    // Both the names and their order are pinned. The checks below reach tools by index, 0 for
    // api_reference and 14 for redo, so a tool added in the middle shifts them; AStoppedServer
    // also pins the count of 19.
    EXPECT_EQ(names, (std::vector<std::string>{"api_reference", "delete_script", "edit", "edit_map",
                                               "get_console", "get_entity", "get_map", "get_scene",
                                               "list_blocks", "list_images", "list_scripts",
                                               "place_stock_layout", "playtest", "read_script", "redo",
                                               "undo", "validate", "view_image", "write_script"}));
    // Without a cursor the client has nothing more to fetch: the whole catalogue comes in one
    // page.
    EXPECT_FALSE(listed["result"].contains("nextCursor"));
    // The parsed JSON keeps object keys sorted, so this pins the content of the entry and not the
    // order in which the server wrote its keys.
    EXPECT_EQ(tools[14].dump(),
              R"({"description":"Redoes the last undone edit.","inputSchema":{"properties":{},"type":"object"},"name":"redo"})");
    // The length stands in for the full description, so any edit that makes the text longer or
    // shorter has to update this number.
    EXPECT_EQ(tools[0]["description"].get<std::string>().size(), 2176u);
    // A missing argument comes back as the text of a tool result, while an unknown tool name, here
    // one that differs only in case, is a protocol error with no result.
    EXPECT_EQ(mcp.call("get_entity").text, "failed to deserialize parameters: missing field `id`");
    EXPECT_EQ(mcp.request("tools/call", {{"name", "Get_scene"}})["error"]["message"], "tool not found");
    // The list of topics needs no game.
    EXPECT_TRUE(mcp.call("api_reference").text.starts_with("Topics: call api_reference with one of these."));
}

TEST_F(McpServer, SceneEntityAndConsole) {
    start();
    auto mcp = client();
    const auto scene = mcp.call("get_scene");
    ASSERT_FALSE(scene.error) << scene.text;
    const json doc = json::parse(scene.text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    // Keys come out of the parsed object sorted, so this checks which keys exist and not their
    // order in the answer.
    EXPECT_EQ(keys, (std::vector<std::string>{"blocks", "editable_tables", "entities", "maps", "name", "scripts",
                                              "tables"}));
    EXPECT_EQ(doc["entities"].size(), 7u);
    EXPECT_EQ(doc["editable_tables"][0]["table"], "actions");
    EXPECT_TRUE(doc["editable_tables"][0]["owner"].is_null());
    // Looked up in the raw text because parsing drops whitespace: the scene is sent indented by
    // two spaces.
    EXPECT_NE(scene.text.find("\n  \"blocks\": "), std::string::npos);

    struct Filter {
        json arguments;
        std::size_t kept;
    };
    // Both filters are case-sensitive, and a null folder or an empty search keeps all 7 entities.
    // The search runs over each entity's compact JSON, not the indented text of the answer, so
    // "folder":"spawns" finds 6 and the same with a space after the colon finds 0. Given together,
    // both must match: spawns and spawn-1 leave 1.
    for (const Filter& f : {Filter{{{"folder", "spawns"}}, 6}, Filter{{{"folder", "Spawns"}}, 0},
                            Filter{{{"folder", nullptr}}, 7}, Filter{{{"search", R"("folder":"spawns")"}}, 6},
                            Filter{{{"search", R"("folder": "spawns")"}}, 0}, Filter{{{"search", ""}}, 7},
                            Filter{{{"folder", "spawns"}, {"search", "spawn-1"}}, 1}}) {
        const auto filtered = mcp.call("get_scene", f.arguments);
        EXPECT_EQ(json::parse(filtered.text)["entities"].size(), f.kept) << f.arguments.dump();
    }

    const auto entity = mcp.call("get_entity", {{"id", "spawn-2"}});
    EXPECT_TRUE(entity.text.starts_with("{\n  \"components\": {")) << entity.text;
    EXPECT_EQ(json::parse(entity.text)["folder"], "spawns");
    EXPECT_EQ(mcp.call("get_entity", {{"id", "nobody"}}).text, "no entity nobody");
    EXPECT_TRUE(mcp.call("get_entity", {{"id", "nobody"}}).error);

    const json console = json::parse(mcp.call("get_console").text);
    const std::uint64_t mark = console["mark"];
    // On a new server the mark equals the number of lines returned, as nothing has been skipped
    // yet.
    EXPECT_EQ(console["lines"].size(), mark);
    // A since past the end is no error. With a mark of 3, asking from 103 gives no lines and the
    // real mark 3, not the 103 asked for, so a client can recover from a wrong mark. The check
    // relies on nothing being printed between the two calls.
    const json later = json::parse(mcp.call("get_console", {{"since", mark + 100}}).text);
    EXPECT_EQ(later["lines"].size(), 0u);
    EXPECT_EQ(later["mark"], mark);
}

TEST_F(McpServer, EditsUndoRedoAndScripts) {
    start();
    auto mcp = client();
    const json set_field = {{"op", "set_field"}, {"id", "baseplate"}, {"component", "Transform"},
                            {"field", "position"}, {"value", {1, 2, 3}}};
    struct Case {
        json ops;
        std::string text;
        bool error;
    };
    // An edit stops at its first refused op and keeps those before it. In the last case op 0 is
    // applied, op 1 names a missing entity and op 2, as valid as op 0, is not tried, hence 1 of 3.
    // Ops are counted from 0 in the messages.
    for (const Case& c : {Case{json::array(), "no ops given", true},
                          Case{json::array({set_field, 5}), "", true},
                          Case{json::array({set_field}), "applied 1 ops", false},
                          Case{json::array({set_field, {{"op", "remove_entity"}, {"id", "ghost"}}, set_field}),
                               "applied 1 of 3 ops; op 1 was refused: ", true}}) {
        const auto got = mcp.call("edit", {{"ops", c.ops}});
        // An empty text marks the case whose message is checked on its own after the loop; without
        // this test the prefix check would pass for any answer.
        if (!c.text.empty()) {
            EXPECT_TRUE(got.text.starts_with(c.text)) << got.text;
        }
        EXPECT_EQ(got.error, c.error) << got.text;
    }
    EXPECT_TRUE(mcp.call("edit", {{"ops", json::array({set_field, 5})}}).text.starts_with("op 1 is not a studio op: "));

    // Undo answers with the op it applied to go back, which for a set_field is another set_field.
    const auto undone = mcp.call("undo");
    EXPECT_TRUE(undone.text.starts_with("applied: {\"op\":\"set_field\"")) << undone.text;
    EXPECT_FALSE(undone.error);
    EXPECT_TRUE(mcp.call("redo").text.starts_with("applied: "));
    // One undo leaves exactly one step to redo, so the second redo finds nothing.
    EXPECT_EQ(mcp.call("redo").text, "nothing to redo");

    const auto written = mcp.call("write_script", {{"path", "server/main.luau"}, {"source", "print('hello from mcp')\n"}});
    EXPECT_TRUE(written.text.starts_with("applied 1 ops")) << written.text;
    // The answer covers the reload as well as the edit, so an agent learns from the same call
    // whether its script runs.
    EXPECT_NE(written.text.find("reloaded scripts"), std::string::npos) << written.text;
    EXPECT_FALSE(written.error) << written.text;
    EXPECT_EQ(mcp.call("read_script", {{"path", "server/main.luau"}}).text, "print('hello from mcp')\n");
    EXPECT_EQ(mcp.call("read_script", {{"path", "Server/main.luau"}}).text, "no script Server/main.luau");
    EXPECT_EQ(mcp.call("list_scripts").text, "[\n  \"client/main.luau\",\n  \"server/main.luau\"\n]");
    // The source is valid Luau that fails only when it runs, and the call still reports it as an
    // error.
    const auto broken = mcp.call("write_script", {{"path", "server/main.luau"}, {"source", "error('boom')\n"}});
    EXPECT_TRUE(broken.error) << broken.text;
    // A script in a nested folder is refused. The listing after the delete below also shows that
    // it left nothing behind.
    const auto nested = mcp.call("write_script", {{"path", "server/ai/boss.luau"}, {"source", ""}});
    EXPECT_TRUE(nested.text.starts_with("applied 0 of 1 ops; op 0 was refused: ")) << nested.text;
    EXPECT_TRUE(nested.error);
    EXPECT_FALSE(mcp.call("delete_script", {{"path", "server/main.luau"}}).error);
    EXPECT_EQ(mcp.call("list_scripts").text, "[\n  \"client/main.luau\"\n]");
    // Deleting a script that is already gone is an error, not a silent success.
    EXPECT_TRUE(mcp.call("delete_script", {{"path", "server/main.luau"}}).error);
}

// A map made, painted and read back through the studio, refused ops that change nothing, and undo.
TEST_F(McpServer, MapsMadeReadAndUndone) {
    start();
    auto mcp = client();
    EXPECT_EQ(mcp.call("get_map").text, "{\n  \"maps\": []\n}");
    // The map is 4 wide and 2 high. The drawing starts at column 1, and at row 0 as no y is given;
    // a space in a row leaves its cell alone. So "##" fills columns 1 and 2 of the first row and "
    // #" fills column 2 of the second, which gives the overhead and collision rows expected below.
    const json made = json::array(
        {{{"op", "new"}, {"size", {4, 2}}, {"fill", "grass"}, {"name", "Town"}},
         {{"op", "draw"}, {"x", 1}, {"rows", {"##", " #"}}, {"legend", {{"#", {{"overhead", "fence"}, {"solid", true}}}}}},
         {{"op", "event"}, {"event", {{"id", "sign"}, {"x", 3}, {"y", 1}, {"pages", json::array()}}}}});
    const auto applied = mcp.call("edit_map", {{"map", "town"}, {"ops", made}});
    // Three map ops count as one: the list is folded into a single studio op, which is why one
    // undo at the end takes the whole map away.
    EXPECT_EQ(applied.text, "applied 1 ops");
    EXPECT_FALSE(applied.error);

    const json summaries = json::parse(mcp.call("get_map").text);
    EXPECT_EQ(summaries.dump(),
              R"({"maps":[{"encounters":null,"events":1,"hub":false,"id":"town","name":"Town","size":[4,2]}]})");
    const json view = json::parse(mcp.call("get_map", {{"map", "town"}}).text);
    EXPECT_EQ(view["ground"].dump(), R"(["aaaa","aaaa"])");
    EXPECT_EQ(view["overhead"].dump(), R"([" bb ","  b "])");
    EXPECT_EQ(view["collision"].dump(), R"([".##.","..#."])");
    // The view assigns its own letters, so the "#" of the drawing's legend does not return; the
    // short names grass and fence come back as full tile references.
    EXPECT_EQ(view["legend"].dump(), R"({"a":"tiles_town/tileset:grass","b":"tiles_town/tileset:fence"})");
    // Compared as text because 3 and 3.0 are equal as JSON numbers: the coordinate was sent as an
    // integer and is read back as a fraction.
    EXPECT_EQ(view["events"][0]["x"].dump(), "3.0");
    // The game is 3D: validate tells once that its maps are not loaded, beside the rpg kit's
    // requirements it fails.
    EXPECT_EQ(mcp.call("validate").text,
              "no problems\n"
              "warning: maps: maps draw only in a top-down game (view = \"2d-top\"); they are not "
              "loaded\n"
              "warning: tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the view "
              "\"2d-top\"; without it its maps are not loaded\n"
              "warning: tovlen.toml: blocks: the rpg kit needs the \"Database\" requirement: the "
              "block \"rpg\" ([blocks.rpg]); without it no map event, party or battle runs");

    // A failing op sends nothing; the map stays as it was.
    const auto refused = mcp.call("edit_map", {{"map", "town"}, {"ops", json::array({{{"op", "set"}, {"name", "X"}}, {{"op", "paint"}}})}});
    EXPECT_EQ(refused.text, "op 1: unknown map op \"paint\"");
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(mcp.call("get_map", {{"map", "cave"}}).text, "no map cave");
    // This list is well formed, so it reaches the studio and is refused there. That is why the
    // answer has the "applied 0 of 1 ops" form, unlike the unknown op above, which is named with
    // no count.
    const auto studio_refusal = mcp.call("edit_map", {{"map", "Bad Id"}, {"ops", json::array({{{"op", "new"}, {"size", {1, 1}}}})}});
    EXPECT_TRUE(studio_refusal.text.starts_with("applied 0 of 1 ops; op 0 was refused: ")) << studio_refusal.text;
    EXPECT_NE(studio_refusal.text.find("a map id is 1 to 32 of a-z, 0-9, _ and -"), std::string::npos) << studio_refusal.text;

    // A single undo empties the list of maps, so the refused calls in between added no undo step
    // of their own.
    EXPECT_FALSE(mcp.call("undo").error);
    EXPECT_EQ(mcp.call("get_map").text, "{\n  \"maps\": []\n}");
}

TEST_F(McpServer, StockLayouts) {
    start();
    auto mcp = client();
    const auto unknown = mcp.call("place_stock_layout", {{"layout", "no_such_layout"}, {"instance", "a"},
                                                         {"position", {0, 0, 0}}});
    EXPECT_TRUE(unknown.error) << unknown.text;
    // The shape of the arguments is checked before the layout is looked up: "x" is no layout
    // either, yet the answer is about the position.
    EXPECT_EQ(mcp.call("place_stock_layout", {{"layout", "x"}, {"instance", "a"}, {"position", {0, 0}}}).text,
              "failed to deserialize parameters: invalid length 2, expected an array of length 3");
    const auto pinned = mcp.call("edit", {{"ops", json::array({{{"op", "pin_block"},
                                                                 {"pin", {{"name", "stock3d"}, {"version", 1}}}}})}});
    // Fatal on failure, so that the placement below is tried only with stock3d pinned.
    ASSERT_EQ(pinned.text, "applied 1 ops");
    const auto placed = mcp.call("place_stock_layout", {{"layout", "everyday_apartment"}, {"instance", "flat"},
                                                        {"position", {0, 0, 0}}, {"yaw", 1.5}});
    // The number of entities is left open, so a layout may gain or lose pieces without breaking
    // this test.
    EXPECT_TRUE(placed.text.starts_with("placed ") && placed.text.ends_with(" entities in flat")) << placed.text;
}

TEST_F(McpServer, ValidateCleanAndBroken) {
    start();
    auto mcp = client();
    EXPECT_EQ(mcp.call("validate").text, "no problems");
    // The result is ignored on purpose: only what validate says afterwards matters, and it must
    // name the broken file first.
    mcp.call("write_script", {{"path", "client/hud.luau"}, {"source", "local x = = 1\n"}});
    const auto broken = mcp.call("validate");
    EXPECT_TRUE(broken.error);
    EXPECT_TRUE(broken.text.starts_with("client/hud.luau: ")) << broken.text;
}

TEST_F(McpServer, APathTokenNamesTheEndpoint) {
    start("abc");
    // A bare post without the handshake, since with a token set the plain path does not exist and
    // answers 404.
    EXPECT_EQ(e2e::McpClient(port_, "/mcp").post("{}").status, 404u);
    auto mcp = client("/mcp/abc");
    EXPECT_FALSE(mcp.call("get_scene").error);
}

TEST_F(McpServer, AStoppedServer) {
    start();
    // The client connects while the server is up. The endpoint goes on answering after the stop:
    // tools that need the game say so, while the reference and the catalogue still work.
    auto mcp = client();
    stop();
    EXPECT_EQ(mcp.call("get_scene").text, "the game server has stopped");
    EXPECT_FALSE(mcp.call("api_reference", {{"topic", "ui"}}).error);
    EXPECT_EQ(mcp.request("tools/list", json::object())["result"]["tools"].size(), 19u);
}

TEST_F(McpServer, BlocksImagesAndPlaytest) {
    start();
    auto mcp = client();
    // An argument the tool does not know is ignored, not refused.
    const auto blocks = mcp.call("list_blocks", {{"ignored", true}});
    ASSERT_FALSE(blocks.error) << blocks.text;
    const json list = json::parse(blocks.text);
    ASSERT_TRUE(list.is_array() && !list.empty());
    std::vector<std::string> keys;
    for (const auto& [key, value] : list[0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"components", "events", "name", "needs", "pinned", "settings",
                                              "tables", "version"}));
    EXPECT_NE(blocks.text.find("\n    \"components\": ["), std::string::npos);

    EXPECT_EQ(mcp.call("list_images").text, "[]");
    // A PNG the test writes: 2 x 1 pixels, RGBA.
    static const unsigned char tiny[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f,
        0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
        0x1f, 0x04, 0x01, 0x10, 0xf8, 0x03, 0xfd, 0x4e, 0x95, 0xc1, 0x6f, 0x00, 0x00, 0x00, 0x00, 0x49,
        0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    fs::create_directories(dir_ / "images");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // list_images runs. Binary mode keeps the newline bytes in the data from being translated on
    // Windows.
    std::ofstream(dir_ / "images" / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(tiny), sizeof tiny);
    // The image was put straight into the folder of a running server, so the listing has to look
    // at the disk again after its empty answer above.
    const json images = json::parse(mcp.call("list_images").text);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]["width"], 2);
    EXPECT_EQ(images[0]["bytes"], sizeof tiny);
    // Sent as a raw request because the test needs both content parts, the caption and the image.
    const json viewed = mcp.request("tools/call", {{"name", "view_image"}, {"arguments", {{"path", "images/dot.png"}}}});
    const json& content = viewed["result"]["content"];
    ASSERT_EQ(content.size(), 2u) << viewed.dump();
    EXPECT_EQ(content[0]["text"], "images/dot.png: 2x1 pixels, shown at 128x");
    EXPECT_EQ(content[1]["mimeType"], "image/png");
    // This is how the PNG signature begins in base64; the rest of the data is not pinned.
    EXPECT_TRUE(content[1]["data"].get<std::string>().starts_with("iVBORw0KGgo"));
    // The capital letter makes it an invalid path, so the answer is about the form of the name and
    // not about a missing file.
    EXPECT_EQ(mcp.call("view_image", {{"path", "images/Dot.png"}}).text,
              "images/Dot.png is not an image path: images/<name>.png");

    const auto played = mcp.call("playtest", {{"players", 1}, {"seconds", 2}});
    EXPECT_TRUE(played.text.starts_with("playtest ")) << played.text;
    EXPECT_NE(played.text.find("\nstudio world: "), std::string::npos) << played.text;
}

// A playtest tells a failed run and a world with live errors by its text, never by the error
// flag; deleting the broken script forgets its live error.
TEST_F(McpServer, APlaytestReportsNotCleanByItsTextAlone) {
    start();
    auto mcp = client();
    // The edit is applied; the reload after it fails and leaves the live error.
    const auto written =
        mcp.call("write_script", {{"path", "server/broken.luau"}, {"source", "local = \n"}});
    ASSERT_TRUE(written.text.starts_with("applied 1 ops")) << written.text;
    const auto broken = mcp.call("playtest", {{"players", 1}, {"seconds", 1}});
    // The call itself worked, so the flag stays false and a client must read the text to learn
    // that the world is not clean.
    EXPECT_FALSE(broken.error) << broken.text;
    EXPECT_NE(broken.text.find(
                  "\nstudio world: NOT CLEAN, 1 script error(s) live under the current scripts:\n"
                  "reload failed, old scripts kept: Compile: server/broken.luau:1: "),
              std::string::npos)
        << broken.text;

    ASSERT_FALSE(mcp.call("delete_script", {{"path", "server/broken.luau"}}).error);
    EXPECT_EQ(mcp.call("validate").text, "no problems");
    const auto clean = mcp.call("playtest", {{"players", 1}, {"seconds", 1}});
    EXPECT_FALSE(clean.error) << clean.text;
    // The studio world line closes the report, so nothing may follow it when no error is live.
    EXPECT_TRUE(clean.text.ends_with("\nstudio world: no script errors live")) << clean.text;
}

}  // namespace
