// The combat blocks through the script host: every health, abilities, weapons and stock3d call
// from Luau with its answers and refusal texts, on a real world built the way a game builds it.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::script {
namespace {

// `weapons` and `kinds` pair up by position: pistol is hitscan, sword is melee. The tests lean on
// several numbers here: mana 50 is the ceiling that `addMana` stops at, dash's cooldown makes a
// second cast in a row fail, and poison adds stacks up to 3. The rows a, b and c only fill out a
// loadout.
const std::string combat_manifest = R"(
[blocks.health]
version = "1"
[blocks.abilities]
version = "1"
[blocks.abilities.settings]
mana = 50
[blocks.weapons]
version = "1"
[blocks.weapons.settings]
weapons = ["pistol", "sword"]
kinds = ["hitscan", "melee"]
[blocks.stock3d]
version = "1"

[[abilities]]
id = "dash"
kind = "dash"
cooldown = 4
[[abilities]]
id = "heal"
kind = "heal"
cost = 10
[[abilities]]
id = "a"
[[abilities]]
id = "b"
[[abilities]]
id = "c"

[[status]]
id = "poison"
stack = "add"
max_stacks = 3
damage_over_time = 2
)";

// The order of setup matters: the world is replaced, then synced with the host, then ann joins,
// and the block systems run once before any script sees her. She is the only player, so the
// scripts' `Players.all()[1]` is ann.
struct CombatScripts : testing::HostFixture {
    CombatScripts() {
        world = morva::blocks::testing::manifest_world(combat_manifest);
        sync();
        ann = morva::world::join_player_entity(world, "ann")->second;
        morva::world::run_block_systems(world, 0);
    }
    morva::world::ScriptId ann = 0;

    // Returns the log lines of `source`, which can use `p`, `box`, `guard` and `says`. `says`
    // gives "ok" or the error text, with the box's id replaced by BOX so that expected texts need
    // no number. Its if-expression also cuts `gsub` to one result; otherwise the replacement count
    // would show up in the log. The guard's id is not replaced.
    std::vector<std::string> run(const std::string& source) {
        // Each script runs in a task after loading (it spawns), with a part without Health and a
        // character with it.
        const std::string prelude = R"(
            task.wait()
            local p = Players.all()[1]
            local box = World.spawn({ Transform = { position = Vector3.new(0, 9, 0) } })
            local guard = World.spawn({
                Transform = { position = Vector3.new(4, 9, 0) },
                Health = { current = 30, max = 100, respawn_at = 0 },
            })
            local function says(...)
                local ok, err = pcall(...)
                return if ok then "ok" else string.gsub(tostring(err), tostring(box.id), "BOX")
            end
        )";
        auto errors = load_scripts(
            host,
            std::vector<package::Script>{
                {package::Side::Server, "main", "task.spawn(function()\n" + prelude + source + "\nend)"}},
            world);
        // These are non-fatal failures because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
        // Loading leaves the task at the prelude's first wait; stepping carries it through the
        // rest of `source`.
        step(2);
        // An error that the script does not catch itself fails the test here, instead of showing
        // only as a shorter log.
        for (const ScriptError& e : take_errors()) ADD_FAILURE() << e.message;
        return take_log();
    }
};

// Arguments to one `log` call run left to right, so a line can hold a sequence. Damage answers
// with the health left: 30 takes ann to 70, and the guard goes from 30 to 25 on a hit of 5.
// `isAlive` answers false for the box and for nil, where the changing calls raise an error.
TEST(CombatScripts, HealthCallsAndTheirRefusals) {
    CombatScripts f;
    // Being held does not stop ann from being killed or respawned, and a second respawn answers
    // false because she is already alive. `setMax` raises only the ceiling: she respawned with
    // 100, so 1 damage under a maximum of 250 leaves 99.
    EXPECT_EQ(f.run(R"(
        local health = require("@blocks/health")
        log(health.damage(p, 30, nil), health.damage(p, 0, nil), health.isAlive(p))
        health.heal(p, 10)
        log(health.damage(guard, 5, p), health.isAlive(guard), health.isAlive(box), health.isAlive(nil))
        log(says(health.damage, nil, 5, nil))
        log(says(health.heal, box, 5))
        log(says(health.kill, box, nil))
        log(says(health.setMax, box, 10))
        log(says(health.respawn, nil))
        log(says(health.hold, box, true))
        log(says(health.isHeld, box))
        health.hold(p, true)
        health.kill(p, guard)
        log(health.isAlive(p), health.isHeld(p), health.respawn(p), health.isAlive(p), health.respawn(p))
        health.hold(p, false)
        health.setMax(p, 250)
        log(health.isHeld(p), health.damage(p, 1, nil))
        health.kill(guard, nil)
        log(health.isAlive(guard))
    )"),
              (std::vector<std::string>{
                  "main: 70 70 true",
                  "main: 25 true false false",
                  "main: argument 0: expected a player or an entity with Health",
                  "main: entity BOX is not a player and has no Health",
                  "main: entity BOX is not a player and has no Health",
                  "main: entity BOX is not a player and has no Health",
                  "main: argument 0: expected a player entity",
                  "main: entity BOX is not a player",
                  "main: entity BOX is not a player",
                  "main: false true true true false",
                  "main: false 99",
                  "main: false",
              }));
}

// Two kinds of refusal are kept apart. A repeated grant, an unknown ability or a cast on cooldown
// answers false, while a wrong target or an unknown status raises an error.
TEST(CombatScripts, AbilityCallsAndTheirRefusals) {
    CombatScripts f;
    // Mana is held between 0 and 50, so -1000 answers 0 and 5000 answers 50. `has` answers with
    // the stack count: two poisons give 2, and one `remove` drops them all to 0. The guard takes
    // statuses because it has Health, but is refused a grant because it is not a player. Its id is
    // ann's plus 2, as the prelude spawns the box first and the guard next.
    EXPECT_EQ(f.run(R"(
        local abilities = require("@blocks/abilities")
        log(abilities.grant(p, "dash"), abilities.grant(p, "dash"), abilities.grant(p, "nope"))
        abilities.setLoadout(p, {"dash", "dash", "heal", "nope", "a", "b", "c"})
        log(abilities.grant(p, "c"), abilities.revoke(p, "b"), abilities.revoke(p, "b"))
        log(abilities.cast(p, "dash"), abilities.cast(p, "dash"), abilities.cast(p, "nope"))
        abilities.resetCooldown(p, "dash")
        log(abilities.cast(p, "dash"), abilities.addMana(p, -1000), abilities.addMana(p, 5000))
        log(says(abilities.addMana, p, "x"))
        log(abilities.apply(guard, "poison", 5, p), abilities.apply(guard, "poison", 5, nil), abilities.has(guard, "poison"))
        log(abilities.remove(guard, "poison"), abilities.remove(guard, "poison"), abilities.has(guard, "poison"))
        abilities.apply(guard, "poison", 5, nil)
        abilities.clear(guard)
        log(abilities.has(guard, "poison"))
        log(says(abilities.apply, guard, "nope", 5, nil))
        log(says(abilities.apply, box, "poison", 5, nil))
        log(says(abilities.has, nil, "poison"))
        log(says(abilities.remove, box, "poison"))
        log(says(abilities.clear, box))
        for _, call in {{"grant", "dash"}, {"revoke", "dash"}, {"setLoadout", {}}, {"cast", "dash"},
                        {"resetCooldown", "dash"}, {"addMana", 1}} do
            local name, arg = call[1], call[2]
            log(name, says(abilities[name], nil, arg), says(abilities[name], box, arg))
        end
        log(says(abilities.grant, guard, "dash"))
    )"),
              (std::vector<std::string>{
                  "main: true false false",
                  "main: false true false",
                  "main: true false false",
                  "main: true 0 50",
                  "main: ok",
                  "main: true true 2",
                  "main: true false 0",
                  "main: 0",
                  "main: no status \"nope\"; add a [[status]] row",
                  "main: entity BOX has no Health",
                  "main: argument 0: expected an entity with Health",
                  "main: entity BOX has no Health",
                  "main: entity BOX has no Health",
                  "main: grant argument 0: expected a player entity entity BOX is not a player",
                  "main: revoke argument 0: expected a player entity entity BOX is not a player",
                  "main: setLoadout argument 0: expected a player entity entity BOX is not a player",
                  "main: cast argument 0: expected a player entity entity BOX is not a player",
                  "main: resetCooldown argument 0: expected a player entity entity BOX is not a "
                  "player",
                  "main: addMana argument 0: expected a player entity entity BOX is not a player",
                  "main: entity " + std::to_string(f.ann + 2) + " is not a player",
              }));
}

// Weapon calls on a wrong target answer false, an empty name or 0 rather than raising an error.
TEST(CombatScripts, WeaponAndHoldCalls) {
    CombatScripts f;
    // The pistol starts with 12 rounds, so a reload is refused until a shot leaves 11; the second
    // shot fails at once and costs nothing, and a second reload is refused while the first is
    // under way. `setAmmo` holds 5000 to 12 and -3 to 0, and a string also leaves 0. The sword has
    // no ammo to reload. After `take`, the doubled spaces in the expected line are empty weapon
    // names. Unlike `give`, `hold` accepts the box.
    EXPECT_EQ(f.run(R"(
        local weapons = require("@blocks/weapons")
        local stock3d = require("@blocks/stock3d")
        log(weapons.give(p, "laser"), weapons.give(box, "pistol"), weapons.give(nil, "pistol"))
        log(weapons.give(p, "pistol"), weapons.of(p), weapons.ammo(p), weapons.reload(p))
        log(weapons.fire(p), weapons.fire(p), weapons.ammo(p), weapons.reload(p), weapons.reload(p))
        weapons.setAmmo(p, 5000)
        log(weapons.ammo(p), weapons.reload(p))
        log(says(weapons.setAmmo, p, "x"), weapons.ammo(p))
        weapons.setAmmo(p, -3)
        log(weapons.ammo(p), weapons.give(p, "sword"), weapons.ammo(p), weapons.reload(p))
        weapons.take(p)
        log(weapons.of(p), weapons.ammo(p), weapons.fire(p), weapons.of(nil), weapons.ammo(box))
        log(stock3d.hold(box, "crate"), stock3d.hold(nil, "crate"), stock3d.hold(p, ""))
    )"),
              (std::vector<std::string>{
                  "main: false false false",
                  "main: true pistol 12 false",
                  "main: true false 11 true false",
                  "main: 12 false",
                  "main: ok 0",
                  "main: 0 true 0 false",
                  "main:  0 false  0",
                  "main: true false true",
              }));
}

}  // namespace
}  // namespace dravo::script
