// What the scripts keep outside their heap (their components in the world, the step's log lines,
// the client's HUD texts) is charged to the side's memory limit: the heap's limit drops by it,
// and a write past the limit is refused with the limit's figure.

#include "dravo/dravo-script/host/kept_memory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/world_fixture.h"

namespace dravo::script {
namespace {

using testing::WorldFixture;

constexpr std::uint64_t mib = 1'048'576;

// A fixture whose scripts declared `Note`, a component of 64 text fields.
struct NoteFixture : WorldFixture {
    std::uint64_t each = 0;
    NoteFixture() {
        std::string defaults;
        for (int i = 0; i < 64; ++i) defaults += "t" + std::to_string(i) + " = '', ";
        host.state->loading = true;
        host.state->current_script = 0;
        EXPECT_EQ(run("return World.component('Note', {" + defaults + "})"), "Note");
        host.state->loading = false;
        const auto kind = morva::world::component_by_name(world.registry, "Note");
        each = kind ? holder_charge(world.registry.kinds[*kind]) : 0;
    }
};

// The side's limit, set this far above what the heap holds alive now (its garbage gone first, so
// that a collection in the case cannot find room the limit did not give).
std::uint64_t limit_above_live(WorldFixture& f, std::uint64_t room) {
    f.host.lua->collect_garbage();
    const std::uint64_t limit = f.host.lua->memory_used() + room;
    f.host.lua->set_memory_limit(limit);
    return limit;
}

// The loops below make nothing outside their pcall: a script at its limit would meet it there.
TEST(KeptMemory, HoldersOfScriptComponentsAreChargedToTheLimit) {
    NoteFixture f;
    // Each holder may keep 64 texts of 256 bytes, whatever it holds now.
    EXPECT_GT(f.each, 64u * 256u);
    EXPECT_EQ(holder_charge(f.world.registry.kinds[f.tag]), 0u);  // a block's kind
    const std::uint64_t limit = limit_above_live(f, 2 * mib);
    const std::string spawned = f.run(R"(
        local note, made, ok, err = {Note = {t1 = string.rep("x", 100000)}}, 0, true, nil
        while ok do
            ok, err = pcall(World.spawn, note)
            if ok then made += 1 end
        end
        return made, err)");
    const std::size_t bar = spawned.find(" | ");
    ASSERT_NE(bar, std::string::npos) << spawned;
    const std::uint64_t made = std::stoull(spawned.substr(0, bar));
    EXPECT_GT(made, 0u);
    EXPECT_LE(made * f.each, 2 * mib);
    EXPECT_NE(spawned.find(fmt::format("World.spawn: not enough memory: keeping {} more bytes "
                                       "would pass the scripts' memory limit of {} bytes",
                                       f.each, limit)),
              std::string::npos)
        << spawned;
    // The heap's own limit is lowered by what the world keeps; destroying gives it back.
    EXPECT_EQ(f.host.lua->memory_limit(), limit - made * f.each);
    EXPECT_EQ(f.run("for _, e in World.query('Note') do World.destroy(e) end "
                    "return pcall(World.spawn, {Note = {}})")
                  .substr(0, 4),
              "true");
    EXPECT_EQ(f.host.lua->memory_limit(), limit - f.each);
}

// A script lets go of 600,000 bytes (its garbage, not yet collected), then spawns holders whose
// charge lowers the heap's limit below what the heap counts with that garbage, and then makes a
// 200,000-byte text of its own: the garbage was room, for the spawns and for the text.
TEST(KeptMemory, GarbageTheScriptsLetGoIsRoomForWhatTheWorldKeeps) {
    NoteFixture f;
    limit_above_live(f, 2 * mib);
    ASSERT_LT(72 * f.each, 2 * mib - 600'000);
    EXPECT_EQ(f.run(R"(
        local held = {}
        for i = 1, 6 do held[i] = string.rep(string.char(64 + i), 100000) end
        held = nil
        local note, made = {Note = {}}, 0
        for _ = 1, 72 do
            if pcall(World.spawn, note) then made += 1 end
        end
        return made, #string.rep("y", 200000))"),
              "72 | 200000");
}

// A refusal comes with the heap at its brim: its text still reaches the script, and the heap's
// limit is as it was.
TEST(KeptMemory, ARefusalAtAFullHeapKeepsItsFigure) {
    WorldFixture f;
    limit_above_live(f, mib);
    std::uint64_t full = 0;
    auto refused = luau::protected_call(*f.host.lua, [&](lua_State* l) {
        full = f.host.lua->memory_used();
        f.host.lua->set_memory_limit(full);
        reserve_kept_memory(l, *f.host.state, "World.spawn", mib);
    });
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find(
                  fmt::format("World.spawn: not enough memory: keeping {} more bytes would pass "
                              "the scripts' memory limit of {} bytes",
                              mib, full)),
              std::string::npos)
        << refused.error().message;
    EXPECT_EQ(f.host.lua->memory_limit(), full);
}

TEST(KeptMemory, TheStepsLogLinesAreChargedUntilTheStepHandsThemOver) {
    WorldFixture f;
    const std::uint64_t limit = limit_above_live(f, 2 * mib);
    const std::string logged = f.run(R"(
        local line, n, ok, err = string.rep("x", 100000), 0, true, nil
        while ok and n < 100 do
            ok, err = pcall(log, line)
            if ok then n += 1 end
        end
        return n, err)");
    // About 2 MiB of 100,000-byte lines, less what the snippet itself takes of the heap.
    const std::uint64_t lines = std::stoull(logged.substr(0, logged.find(" | ")));
    EXPECT_GE(lines, 10u);
    EXPECT_LE(lines, 21u);
    EXPECT_NE(logged.find("log: not enough memory"), std::string::npos) << logged;
    release_queued_bytes(*f.host.state);
    f.host.state->log_lines.clear();
    EXPECT_EQ(f.host.lua->memory_limit(), limit);
    EXPECT_EQ(f.run("return pcall(log, string.rep('x', 100000))"), "true");
}

TEST(KeptMemory, TheClientsHudTextsAreChargedWhileTheyShow) {
    WorldFixture f(true);
    limit_above_live(f, mib);
    const std::string shown = f.run(R"(
        local text, keys, n, ok, err = string.rep("x", 10000), table.create(1000), 0, true, nil
        for i = 1, 1000 do keys[i] = "t" .. (i - 1) end
        while ok and n < 1000 do
            ok, err = pcall(Hud.text, keys[n + 1], text)
            if ok then n += 1 end
        end
        return n, err)");
    const std::uint64_t texts = std::stoull(shown.substr(0, shown.find(" | ")));
    EXPECT_GE(texts, 50u);
    EXPECT_LE(texts, 105u);
    EXPECT_NE(shown.find("Hud.text: not enough memory"), std::string::npos) << shown;
    // Removing the texts gives their bytes back. The loop's own garbage (its keys, the failed
    // calls' errors) is collected first: how close to the limit the loop stopped varies with the
    // string table's layout, and the next chunk must not meet the limit before it removes a text.
    f.host.lua->collect_garbage();
    EXPECT_EQ(f.run("for i = 0, 200 do Hud.remove('t' .. i) end "
                    "return pcall(Hud.text, 'again', string.rep('x', 10000))"),
              "true");
}

}  // namespace
}  // namespace dravo::script
