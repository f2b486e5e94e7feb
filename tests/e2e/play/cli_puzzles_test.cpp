// Puzzles in whole game folders: every problem and warning of the load check of a puzzle graph
// as `check` reports it, with its path; and games whose scripts and tests drive puzzles, doors
// and beams under `test`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// Ends with a newline inside the [blocks.puzzles] table, so whatever a test appends must open with
// its own table header, as [blocks.puzzles.settings] and [blocks.inventory] do; a bare key would
// land in the puzzles table.
const std::string k_manifest =
    "name = \"Puzzles\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n"
    "[blocks.puzzles]\nversion = \"1\"\n";

// One game folder and the exact answer `check` must give for it. The manifest and scene are
// written to disk as they stand, so a fixture can hold content the command refuses.
struct Fixture {
    const char* name;
    std::string manifest;
    std::string scene;
    // The whole of standard output, compared byte for byte: an additional line, a changed word or
    // another order of the messages fails the fixture.
    std::string out;
    // 1 as soon as one error is listed, 0 when there are only warnings; in that case the output
    // also ends with "Check passed."
    int status;
};

// Makes the parent folders first, since `server` and `tests` do not exist in a game built by hand
// without `init`. The temporary stream closes at the end of its statement, so the bytes are on
// disk before a command is run on the folder.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `check` once for each fixture. The expectations do not abort, so one failing fixture still
// lets the later ones run, and the trace names the one that failed.
void check_fixtures(const std::vector<Fixture>& fixtures) {
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // Declared inside the loop so that no fixture sees files left by the one before.
        TempDir home;
        const fs::path dir = home.path() / "game";
        write(dir / "tovlen.toml", fixture.manifest);
        write(dir / "scene.json", fixture.scene);
        // The config folder is pointed into the temporary home, which keeps the settings of
        // whoever runs the tests out of the result.
        const auto r = run_cli({"check", dir.string()},
                               {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
        // Only standard output is compared; standard error is printed just to explain a wrong
        // status.
        EXPECT_EQ(r.out, fixture.out);
        EXPECT_EQ(r.status, fixture.status) << r.err;
    }
}

// One scene entity: its id (name) and its components' JSON.
std::string entity(const std::string& name, const std::string& components) {
    // Nothing is escaped: names and components go into the JSON as given, so a quote or backslash
    // in a name would break the scene.
    return "{\"id\": \"" + name + "\", \"components\": {" + components + "}}";
}
// The position in the list is the index the messages print as entities[i], so inserting or
// reordering entities changes the expected texts.
std::string scene(const std::vector<std::string>& entities) {
    std::string out = "{\"entities\": [";
    for (std::size_t i = 0; i < entities.size(); ++i) out += (i ? ", " : "") + entities[i];
    return out + "]}";
}
// A std::string rather than a literal, so that `"..." + k_part` concatenates. It leaves `collide`
// out, and levers and buttons carrying it draw no warning about being out of reach.
const std::string k_part = "\"Part\": {\"size\": [1, 1, 1]}";

// All three levers have an empty id, which is an error of its own in the next test. Here 3 nodes
// exceed max_nodes = 2 and that single line is expected, so the count has to end the check before
// ids are looked at.
TEST(CliPuzzleCheck, TooManyNodesIsTheOnlyProblem) {
    check_fixtures(
        {{"node count", k_manifest + "[blocks.puzzles.settings]\nmax_nodes = 2\n",
          scene({entity("a", "\"Lever\": {\"id\": \"\"}"), entity("b", "\"Lever\": {\"id\": \"\"}"),
                 entity("c", "\"Lever\": {\"id\": \"\"}")}),
          "error: tovlen.toml: blocks.puzzles.settings.max_nodes: 3 puzzle nodes; at "
          "most 2\n",
          1}});
}

// Expects the problems in the order they are found: first node by node, then the wiring cycle,
// then the Wired components. That is why the cycle at entities[10] comes after the counter at
// entities[13].
TEST(CliPuzzleCheck, EveryProblemWithItsPath) {
    // The clock timer at entities[6] is the valid case and adds no line. "Entity 2" in the
    // duplicate message is the Button at entities[1], since that number counts from one. The order
    // ["a", "a"] gives its error twice, once for each entry. Gate x lists y and the unknown
    // "ghost": the bad input is reported, and the loop x -> y -> x is still found.
    check_fixtures({{
        "problems",
        k_manifest,
        scene({
            entity("blank", "\"Button\": {\"id\": \"  \"}, " + k_part),
            entity("first", "\"Button\": {\"id\": \"a\"}, " + k_part),
            entity("again", "\"Lever\": {\"id\": \"a\"}, " + k_part),
            entity("saved", "\"Lever\": {\"id\": \"Door1\", \"saved\": true}, " + k_part),
            entity("key", "\"Keyhole\": {\"id\": \"k\", \"item\": \"gold\"}, " + k_part),
            entity("delay", "\"Timer\": {\"id\": \"t\"}"),
            entity("clock", "\"Timer\": {\"id\": \"c\", \"mode\": \"clock\"}"),
            entity("not", "\"Gate\": {\"id\": \"n\", \"op\": \"not\"}"),
            entity("op", "\"Gate\": {\"id\": \"o\", \"op\": \"AND\", \"inputs\": [\"a\"]}"),
            entity("empty", "\"Gate\": {\"id\": \"e\"}"),
            entity("loop-a",
                   "\"Gate\": {\"id\": \"x\", \"op\": \"or\", \"inputs\": [\"y\", \"ghost\"]}"),
            entity("loop-b", "\"Gate\": {\"id\": \"y\", \"op\": \"or\", \"inputs\": [\"x\"]}"),
            entity("seq", "\"Sequence\": {\"id\": \"s\", \"order\": [\"a\", \"a\"]}"),
            entity("count", "\"Counter\": {\"id\": \"n2\"}"),
            entity("wired", "\"Wired\": {\"input\": \"\", \"action\": \"light\"}"),
        }),
        "error: scene.json: entities[0] (\"blank\").Button.id: a puzzle node needs an id\n"
        "error: scene.json: entities[2] (\"again\").Lever.id: the id \"a\" is already the "
        "Button on entity 2\n"
        "error: scene.json: entities[3] (\"saved\").Lever.saved: a saved node's id becomes the "
        "world key puzzle.<id>: use a-z, 0-9 and _ (\"Door1\")\n"
        "error: scene.json: entities[4] (\"key\").Keyhole.item: a keyhole needs the inventory "
        "block (keys are items); add [blocks.inventory]\n"
        "error: scene.json: entities[5] (\"delay\").Timer.input: a delay or pulse timer needs an "
        "input (only a clock runs alone)\n"
        "error: scene.json: entities[7] (\"not\").Gate.inputs: a not gate takes exactly one "
        "input, not 0\n"
        "error: scene.json: entities[8] (\"op\").Gate.op: unknown op \"AND\": and, or, not, xor "
        "or count:N\n"
        "error: scene.json: entities[9] (\"empty\").Gate.inputs: a gate needs inputs\n"
        "error: scene.json: entities[10] (\"loop-a\").Gate.inputs: no puzzle node has the id "
        "\"ghost\"\n"
        "error: scene.json: entities[12] (\"seq\").Sequence.inputs: a sequence needs inputs\n"
        "error: scene.json: entities[12] (\"seq\").Sequence.order: \"a\" is in the order but "
        "not among the inputs\n"
        "error: scene.json: entities[12] (\"seq\").Sequence.order: \"a\" is in the order but "
        "not among the inputs\n"
        "error: scene.json: entities[13] (\"count\").Counter.input: a counter needs an input\n"
        "error: scene.json: entities[10] (\"loop-a\").Gate.inputs: wiring cycle x -> y -> x; "
        "put a Timer in it to break it\n"
        "error: scene.json: entities[14] (\"wired\").Wired.input: no puzzle node has the id "
        "\"\"\n"
        "error: scene.json: entities[14] (\"wired\").Wired.action: a wire that does \"light\" "
        "needs a Light on its entity\n",
        1,
    }});
}

TEST(CliPuzzleCheck, WarningsAloneStillPass) {
    // A Part that does not collide: the Button on it is warned about, while the Plate on it gets
    // no line.
    const std::string hidden = "\"Part\": {\"size\": [1, 1, 1], \"collide\": false}";
    // The id "door_1" fits the world key rule that "Door1" breaks in the test above, so only the
    // absent save block is warned about. The gate has the inputs l and b, and 2 can never reach
    // count:3. In the second fixture the inventory block is present, which leaves the keyhole's
    // empty item as its one error.
    check_fixtures({
        {"warnings", k_manifest + "[blocks.inventory]\nversion = \"1\"\n",
         scene({
             entity("bare", "\"Lever\": {\"id\": \"l\"}"),
             entity("hidden", "\"Button\": {\"id\": \"b\"}, " + hidden),
             entity("flat", "\"Plate\": {\"id\": \"p\"}, " + hidden),
             entity("kept", "\"Lever\": {\"id\": \"door_1\", \"saved\": true}, " + k_part),
             entity("key", "\"Keyhole\": {\"id\": \"k\", \"item\": \"gold\"}, " + k_part),
             entity("gate",
                    "\"Gate\": {\"id\": \"g\", \"op\": \"count:3\", \"inputs\": "
                    "[\"l\", \"b\"]}"),
         }),
         // Buttons are read before Levers.
         "warning: scene.json: entities[1] (\"hidden\").Button.id: a Button on a Part with "
         "collide = false can't be aimed at, so it can't be pressed\n"
         "warning: scene.json: entities[0] (\"bare\").Lever.id: a Lever without a Part can't be "
         "pressed or stood on; only scripts can set it\n"
         "warning: scene.json: entities[3] (\"kept\").Lever.saved: a saved node needs the save "
         "block to keep its state; add [blocks.save]\n"
         "warning: scene.json: entities[4] (\"key\").Keyhole.item: no [[items]] entry \"gold\": "
         "the prompt and the item bar show its id\n"
         "warning: scene.json: entities[5] (\"gate\").Gate.op: count:3 of 2 inputs is never "
         "true\n"
         "Check passed.\n",
         0},
        {"a keyhole without its item", k_manifest + "[blocks.inventory]\nversion = \"1\"\n",
         scene({entity("key", "\"Keyhole\": {\"id\": \"k\"}, " + k_part)}),
         "error: scene.json: entities[0] (\"key\").Keyhole.item: a keyhole needs an item\n", 1},
    });
}

// A game whose server drives a puzzle through `@blocks/puzzles`, a door through `@blocks/doors`
// and a beam through `@blocks/optics`; the engine's own `@std/puzzles` runs beside it on the
// real natives. The test awaits the server's lines.
TEST(CliPuzzleTest, APuzzleIsSolvedThroughTheBlocksModule) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    const std::string part = "\"Transform\": {\"position\": [0, 1, -4]}, " + k_part;
    write(dir / "tovlen.toml",
          k_manifest +
              "[blocks.currency]\nversion = \"1\"\n[blocks.doors]\nversion = \"1\"\n"
              "[blocks.optics]\nversion = \"1\"\n");
    // The beam starts at (-6, 1, 0) and runs along -Z to the receiver, whose near face is at z =
    // -9.9. The floor's top is at y = 0 and the levers and door stand at x = 0, 2 and 6, so
    // nothing blocks it; moving an entity into that line changes the beam's answer.
    write(dir / "scene.json",
          scene({entity("floor",
                        "\"Transform\": {\"position\": [0, -0.5, 0]}, \"Part\": "
                        "{\"size\": [40, 1, 40]}"),
                 entity("lever-a", "\"Lever\": {\"id\": \"a\"}, " + part),
                 entity("lever-b",
                        "\"Lever\": {\"id\": \"b\"}, \"Transform\": {\"position\": "
                        "[2, 1, -4]}, " +
                            k_part),
                 entity("goal",
                        "\"Gate\": {\"id\": \"g\", \"op\": \"and\", \"inputs\": "
                        "[\"a\", \"b\"], \"solved\": true}"),
                 entity("door",
                        "\"Door\": {}, \"Transform\": {\"position\": [6, 1.5, -4]}, "
                        "\"Part\": {\"size\": [2, 3, 0.2]}"),
                 entity("target",
                        "\"Receiver\": {}, \"Transform\": {\"position\": [-6, 1, "
                        "-10]}, \"Part\": {\"size\": [1, 1, 0.2]}")}));
    // `heard` collects events in the order they arrive and is logged once, on solving, so a single
    // line proves the order a, b, g, solved. The waits let each lever's change reach the gate
    // before the next step reads or sets anything. Opening the door a second time answers false
    // because it is already open, and pcall turns the refused wire into a loggable message.
    write(dir / "server" / "main.luau", R"(local Puzzles = require("@blocks/puzzles")
local Doors = require("@blocks/doors")
local Optics = require("@blocks/optics")
local heard = {}
Puzzles.onChanged(function(id, value)
    table.insert(heard, `changed {id} {value}`)
end)
Puzzles.onSolved(function(id)
    table.insert(heard, `solved {id}`)
    log("heard " .. table.concat(heard, ", "))
end)
task.spawn(function()
    task.wait(0.3)
    log(`state before {Puzzles.state("g")}`)
    Puzzles.set("a", true)
    task.wait(0.3)
    Puzzles.set("b", true)
    task.wait(0.3)
    log(`state after {Puzzles.state("g")} ui {Puzzles.ui()}`)
    local door = World.find("door")
    log(`door {Doors.setOpen(door, true)} {Doors.setOpen(door, true)} {Doors.owner(door) == nil}`)
    local beam = Optics.trace(Vector3.new(-6, 1, 0), Vector3.new(0, 0, -1))
    log(`beam {beam.ending} {beam.hit == World.find("target")}`)
    local ok, err = pcall(Puzzles.wire, door, "nope", "open")
    log(`wire {ok} {err}`)
end)
)");
    // Every wait uses the one mark taken at the start, so a line logged while an earlier wait was
    // still running is found too.
    write(dir / "tests" / "puzzle.luau", R"(local mark = test.eventMark()
test.expectEvent("state before false", 10, mark)
test.expectEvent("heard changed a true, changed b true, changed g true, solved g", 10, mark)
test.expectEvent("state after true ui true", 10, mark)
test.expectEvent("door true false true", 10, mark)
test.expectEvent("beam receiver true", 10, mark)
test.expectEvent('wire false .*no puzzle node has the id "nope"', 10, mark)
)");
    const auto run = run_cli({"test", dir.string()},
                             {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The exit status alone would not show that this test was picked up, so its PASS line is
    // looked for as well.
    EXPECT_NE(run.out.find("PASS puzzle.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
