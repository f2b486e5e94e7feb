// The weapons block: arming and ammunition calls, the fire interval, reloads and bloom at 30 and
// 60 Hz, the hitbox ray test, falloff and pellets, hitscan shots through walls in real physics,
// teams of players and NPCs and NPC hitbox scales, the hand gates of held primary, an 11-tick
// melee sweep, rockets with splash and shelter, and the rewind window.
#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/blocks/weapons/live/firing.h"
#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"
#include "morva/morva-blocks/blocks/weapons/live/rewind_history.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {
namespace {

using namespace weapons;
using testing::bool_result;
using testing::EconomyWorld;
using testing::int_result;

// Manifest text with the health and weapons blocks. Without settings no settings heading is
// written, so a caller can append its own `[blocks.weapons.settings]` without declaring the table
// twice. The text ends in a newline, so further blocks can be joined on.
std::string weapons_blocks(const std::string& settings = "") {
    std::string text = "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.weapons.settings]\n" + settings + "\n";
    return text;
}

Value e(ScriptId id) { return Value::entity(id); }

// A world at a tick rate of its own.
struct ArmedWorld {
    explicit ArmedWorld(const std::string& settings, std::uint32_t hz = 30)
        : world(testing::manifest_world(weapons_blocks(settings), 1, hz)) {}
    world::World world;
};

// Aims the player from its eye at a point.
void aim_at(world::World& world, ScriptId player, schema::Vec3 at, bool primary = false) {
    // A failed assertion here leaves just this helper; the test that called it runs on with the
    // old aim.
    world::PlayerRecord* record = world::player_record_of(world, player);
    const auto ray = world::player_aim_ray(world, player);
    ASSERT_TRUE(record && ray);
    const float dx = at.x - ray->origin.x, dy = at.y - ray->origin.y, dz = at.z - ray->origin.z;
    // Yaw 0 looks along -z and a positive yaw turns towards -x: a point straight ahead at dz = -10
    // gives atan2(0, 10) = 0. Pitch is the rise over the level distance, positive upwards.
    record->input.yaw = std::atan2(-dx, -dz);
    record->input.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
    record->input.primary = primary ? 1 : 0;
}

// Goes through the script calls in one sequence, where each step relies on the state the former
// left: refusals while unarmed, then the pistol's magazine, then a sword that has none.
TEST(Weapons, ArmingAndAmmunitionCalls) {
    EconomyWorld w(
        weapons_blocks("weapons = [\"pistol\", \"sword\"]\nkinds = [\"hitscan\", \"melee\"]"));
    const ScriptId ann = w.join();
    const ScriptId rock = w.part({0, 3, 0}, {1, 1, 1});
    const Value p = e(ann);
    EXPECT_FALSE(bool_result(w.call("weapons", "give", {p, Value::string("laser")})));
    // A part exists as an entity but cannot be armed.
    EXPECT_FALSE(bool_result(w.call("weapons", "give", {e(rock), Value::string("pistol")})));
    // Refused because nothing is held yet.
    EXPECT_FALSE(bool_result(w.call("weapons", "reload", {p})));
    EXPECT_TRUE(bool_result(w.call("weapons", "give", {p, Value::string("pistol")})));
    EXPECT_EQ(int_result(w.call("weapons", "ammo", {p})), 12);
    EXPECT_FALSE(bool_result(w.call("weapons", "reload", {p})));  // full
    // An amount above the magazine is held to its size, so the count stays at 12.
    EXPECT_TRUE(w.call("weapons", "setAmmo", {p, Value::integer(5000)}).has_value());
    EXPECT_EQ(int_result(w.call("weapons", "ammo", {p})), 12);
    // Three of twelve leaves room in the magazine, which the reload below needs to be accepted.
    EXPECT_TRUE(w.call("weapons", "setAmmo", {p, Value::integer(3)}).has_value());
    EXPECT_TRUE(bool_result(w.call("weapons", "reload", {p})));
    EXPECT_FALSE(bool_result(w.call("weapons", "reload", {p})));  // already reloading
    // Setting the ammunition breaks off a running reload, and both the flag and the end time must
    // go; a leftover end time could finish a reload that no longer runs.
    EXPECT_TRUE(w.call("weapons", "setAmmo", {p, Value::integer(4)}).has_value());
    EXPECT_FALSE(armed_of(w.world, ann)->reloading);
    EXPECT_FALSE(read_timing(w.world, ann).reload_end.has_value());
    EXPECT_TRUE(bool_result(w.call("weapons", "give", {p, Value::string("sword")})));
    EXPECT_FALSE(bool_result(w.call("weapons", "reload", {p})));  // no magazine
    EXPECT_EQ(w.call("weapons", "of", {p}).value(), Value::string("sword"));
    EXPECT_TRUE(w.call("weapons", "take", {p}).has_value());
    EXPECT_EQ(w.call("weapons", "of", {p}).value(), Value::string(""));
    // An empty entity reference reads as no ammunition instead of failing the call.
    EXPECT_EQ(int_result(w.call("weapons", "ammo", {Value::entity(std::nullopt)})), 0);
}

TEST(Weapons, FireIntervalAndMagazine) {
    struct Case {
        std::uint32_t hz;
        double rate;
        std::uint32_t interval;
    };
    // The interval is the tick rate over the fire rate, in whole ticks: 30 / 4 = 7.5 becomes 8, 30
    // / 30 is 1, 30 / 0.1 is 300 and 60 / 4 is 15.
    const std::vector<Case> cases = {{30, 4, 8}, {30, 30, 1}, {30, 0.1, 300}, {60, 4, 15}};
    for (const Case& c : cases) {
        // Ammunition 0 in the settings means a weapon without a magazine, so neither a reload nor
        // an empty weapon can get in the way of the timing.
        ArmedWorld a("rate = [" + std::to_string(c.rate) + "]\nammo = [0]", c.hz);
        auto joined = world::join_player_entity(a.world, "ann");
        const ScriptId ann = joined->second;
        world::run_block_systems(a.world, 0);
        ASSERT_TRUE(bool_result(world::call_block_function(
            a.world, "weapons", "give", std::vector{e(ann), Value::string("pistol")})));
        a.world.tick = 100;
        EXPECT_TRUE(fire_weapon(a.world, ann)) << c.rate;
        // One tick early is refused, and the shot on the next tick shows that a refused attempt
        // does not start the interval again.
        a.world.tick = 100 + c.interval - 1;
        EXPECT_FALSE(fire_weapon(a.world, ann)) << c.rate << " at " << c.hz;
        a.world.tick = 100 + c.interval;
        EXPECT_TRUE(fire_weapon(a.world, ann)) << c.rate << " at " << c.hz;
        EXPECT_EQ(armed_of(a.world, ann)->ammo, 0);  // no magazine: never runs out
    }
}

TEST(Weapons, ReloadTicksAndBloom) {
    struct Case {
        std::uint32_t hz;
        double reload;
        std::uint32_t ticks;
    };
    // 1.5 s is 45 ticks at 30 Hz and 90 at 60 Hz. A reload time of 0 still takes one tick.
    for (const Case& c : std::vector<Case>{{30, 1.5, 45}, {60, 1.5, 90}, {30, 0, 1}}) {
        // With a magazine of one, the first shot empties it, and the automatic reload starts
        // without a call.
        ArmedWorld a("ammo = [1]\nreload = [" + std::to_string(c.reload) + "]", c.hz);
        const ScriptId ann = world::join_player_entity(a.world, "ann")->second;
        ASSERT_TRUE(bool_result(world::call_block_function(
            a.world, "weapons", "give", std::vector{e(ann), Value::string("pistol")})));
        a.world.tick = 10;
        ASSERT_TRUE(fire_weapon(a.world, ann));
        EXPECT_TRUE(armed_of(a.world, ann)->reloading);  // the emptying shot starts it
        // The last tick before the end must still be reloading; together with the check one tick
        // later this fixes the exact length.
        a.world.tick = 10 + c.ticks - 1;
        weapons_step(a.world);
        EXPECT_TRUE(armed_of(a.world, ann)->reloading);
        a.world.tick = 10 + c.ticks;
        weapons_step(a.world);
        EXPECT_FALSE(armed_of(a.world, ann)->reloading);
        EXPECT_EQ(armed_of(a.world, ann)->ammo, 1);
    }
    // Bloom 2 at 60 Hz: a shot 9 ticks on carries half of it; 18 ticks on, nothing.
    ArmedWorld a("rate = [30]\nbloom = [2]\nammo = [0]", 60);
    // Rate 30 at 60 Hz allows a shot every 2 ticks, and ammunition 0 rules out reloads, so the
    // chosen ticks differ in bloom alone.
    const ScriptId ann = world::join_player_entity(a.world, "ann")->second;
    ASSERT_TRUE(bool_result(world::call_block_function(
        a.world, "weapons", "give", std::vector{e(ann), Value::string("pistol")})));
    a.world.tick = 5;
    ASSERT_TRUE(fire_weapon(a.world, ann));
    EXPECT_DOUBLE_EQ(read_timing(a.world, ann).current_bloom, 2);
    a.world.tick = 14;
    ASSERT_TRUE(fire_weapon(a.world, ann));
    // After 9 ticks, 0.15 s, half of the 2 is left, and the new shot adds its own 2: 1 + 2 = 3.
    EXPECT_NEAR(read_timing(a.world, ann).current_bloom, 3, 1e-9);
    a.world.tick = 32;
    ASSERT_TRUE(fire_weapon(a.world, ann));
    // The 3 is gone after 18 ticks, as a 2 would be: bloom shrinks by a share of its value over
    // 0.3 s. A fixed loss of 1 per 9 ticks would leave 1 here and read 3.
    EXPECT_DOUBLE_EQ(read_timing(a.world, ann).current_bloom, 2);
}

TEST(Weapons, HitboxRays) {
    // At scale 1 the body box spans 0 to 1.4 in height and 0.4 to each side; the head box reaches
    // 0.25 from its centre, so its top is at 1.9.
    const TargetSample target{7, {0, 0.9f, 0}, 1};  // feet at 0, head centre 1.65
    struct Case {
        const char* name;
        schema::Vec3 origin, direction;
        float max;
        std::optional<std::pair<float, bool>> hit;
    };
    // The distances run to the face the ray enters: from above 5 - 1.9 = 3.1 to the head, level 5
    // - 0.4 = 4.6 to the body and 5 - 0.25 = 4.75 to the head. A reach of 4 ends short of 4.6, and
    // x = 1 lies outside the 0.4 half width.
    const std::vector<Case> cases = {
        {"down onto the head", {0, 5, 0}, {0, -1, 0}, 10, std::pair{3.1f, true}},
        {"level at the chest", {0, 0.7f, 5}, {0, 0, -1}, 10, std::pair{4.6f, false}},
        {"level at the head", {0, 1.65f, 5}, {0, 0, -1}, 10, std::pair{4.75f, true}},
        {"beyond reach", {0, 0.7f, 5}, {0, 0, -1}, 4, std::nullopt},
        {"passing beside", {1, 0.7f, 5}, {0, 0, -1}, 10, std::nullopt},
        {"from behind", {0, 0.7f, 5}, {0, 0, 1}, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hit = hitbox_hit(c.origin, c.direction, c.max, 0, target);
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.name;
        if (!hit) continue;
        EXPECT_NEAR(hit->first, c.hit->first, 1e-4) << c.name;
        EXPECT_EQ(hit->second, c.hit->second) << c.name;
    }
    // Two targets at one distance: the earlier one.
    const std::vector<TargetSample> two = {{3, {0, 0.9f, 0}, 1}, {2, {0, 0.9f, 0}, 1}};
    // Id 3 stands before id 2 in the list and wins, so it is the order of the samples that decides
    // and not the lower id.
    EXPECT_EQ(nearest_hitbox({0, 0.7f, 5}, {0, 0, -1}, 10, two, 0)->target, 3u);
}

TEST(Weapons, FalloffAndPellets) {
    WeaponDef def;
    def.falloff = 40;
    def.range = 100;
    EXPECT_DOUBLE_EQ(falloff_factor(def, 30), 1);
    // Full damage holds up to the falloff distance, then drops in a straight line to half at the
    // range: 70 is halfway from 40 to 100, so a quarter is lost.
    EXPECT_DOUBLE_EQ(falloff_factor(def, 70), 0.75);
    EXPECT_DOUBLE_EQ(falloff_factor(def, 100), 0.5);
    // A falloff of 0 switches the drop off, instead of starting it at the muzzle.
    def.falloff = 0;
    EXPECT_DOUBLE_EQ(falloff_factor(def, 100), 1);

    const schema::Vec3 aim{0, 0, -1};
    // Without spread the aim comes back exactly, free of rounding, which is why plain equality can
    // be used.
    EXPECT_EQ(pellet_direction(aim, 0, 99, 3), aim);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const schema::Vec3 d = pellet_direction(aim, 10, mix(42), i);
        // The same seed and index must give the same pellet each time, so a shot can be worked out
        // again from its seed.
        EXPECT_EQ(d, pellet_direction(aim, 10, mix(42), i));
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1, 1e-5);
        // With the aim along -z, acos(-d.z) is the pellet's angle from it. The spread bounds that
        // angle itself, so the cone is up to 20 degrees wide here; the small term allows for float
        // rounding.
        EXPECT_LE(std::acos(-d.z), 10 * 0.017453292f + 1e-5) << i;
        EXPECT_NE(d, pellet_direction(aim, 10, mix(42), i + 1));
    }
    // Fixes the mixing function to a known output. Changed mixing would move the pellets, yet the
    // checks above would still pass.
    EXPECT_EQ(mix(0), 0xE220A8397B1DCDAFull);
}

TEST(Weapons, HitscanThroughWallsAndKills) {
    // At 60 damage the first hit leaves 40 of 100 health and the second kills. Rate 30 keeps the
    // interval short enough for a shot on each following tick.
    EconomyWorld w(weapons_blocks("damage = [60]\nrate = [30]"));
    w.ground();
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    const ScriptId bob = w.join({0, 0.91f, -10}, "bob");
    ASSERT_TRUE(bool_result(w.call("weapons", "give", {e(ann), Value::string("pistol")})));
    // Height 0.7 is the middle of the body box, so the headshot factor stays out of the sums.
    aim_at(w.world, ann, {0, 0.7f, -10});
    // Joining and arming may have queued events, and the list below is compared whole.
    w.world.events.clear();
    ASSERT_TRUE(fire_weapon(w.world, ann));
    EXPECT_EQ(read_health(w.world, bob)->current, 40);
    EXPECT_EQ(w.event_names("weapons"), (std::vector<std::string>{"Fired", "Hit"}));
    const ValueList confirm_values = w.values(ann, "HitConfirm");
    ASSERT_EQ(confirm_values.size(), 6u);
    const auto confirm = read_record<HitConfirmRecord>(confirm_values);
    EXPECT_EQ(confirm.seq, 1);
    EXPECT_EQ(confirm.target, bob);
    EXPECT_FALSE(confirm.kill);

    // A wall between them: the wall takes the shot.
    const ScriptId wall = w.part({0, 1, -5}, {4, 4, 0.5f});
    w.world.tick += 1;
    w.world.events.clear();
    ASSERT_TRUE(fire_weapon(w.world, ann));
    // Health is unchanged, and the shot reports the part in place of a hit.
    EXPECT_EQ(read_health(w.world, bob)->current, 40);
    const auto events = w.events("weapons");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(w.event("weapons", "HitPart").matches(events[1]));
    EXPECT_EQ(read_record<WeaponHitPart>(events[1].payload).part, wall);

    // Without the wall the second hit kills, and the confirm says so.
    (void)world::apply_world_op(w.world, world::op::Destroy{wall});
    w.world.tick += 1;
    ASSERT_TRUE(fire_weapon(w.world, ann));
    EXPECT_TRUE(is_dead(w.world, bob));
    EXPECT_TRUE(read_record<HitConfirmRecord>(w.values(ann, "HitConfirm")).kill);
    // Three shots were fired but the confirm stands at 2: the shot into the wall wrote none.
    EXPECT_EQ(read_record<HitConfirmRecord>(w.values(ann, "HitConfirm")).seq, 2);
    // A dead target is no target.
    EXPECT_TRUE(shot_targets(w.world, ann).empty());

    // What the client reads of the real shots.
    const auto shots = recent_shots(w.world);
    // One entry for the shooter, holding the latest of its three shots.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].shooter, ann);
    EXPECT_EQ(shots[0].seq, 3);
    EXPECT_EQ(shots[0].kind, "hitscan");
    // Bob stands at z = -10 and his box reaches 0.4 towards the shooter, so the ray ends at -9.6.
    EXPECT_NEAR(shots[0].hit[2], -10 + 0.4f, 0.05f);  // the first pellet stopped at bob's box
    const auto confirms = hit_confirms(w.world);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].target, std::optional<ScriptId>(bob));
    EXPECT_TRUE(confirms[0].kill);
    const auto armed = equipped_weapon(w.world, ann);
    ASSERT_TRUE(armed);
    // Twelve less three: the shot that struck the wall used a round as well.
    EXPECT_EQ(armed->ammo, 9);
    EXPECT_DOUBLE_EQ(*held_item_view(w.world, ann), 1.0 / 30);
}

TEST(Weapons, TeamsOfPlayersAndNpcsAndNpcHitboxes) {
    // Ghoul has an empty team and no entry in the scale list, which covers both edge cases in one
    // kind. The plain `weapons_blocks()` leaves the weapons settings open for the friendly fire
    // line added below.
    const std::string blocks =
        weapons_blocks() +
        "[blocks.teams]\nversion = \"1\"\n[blocks.teams.settings]\nteams = [\"red\", \"blue\"]\n"
        "[blocks.npcs]\nversion = \"1\"\n[blocks.npcs.settings]\n"
        "kinds = [\"imp\", \"giant\", \"ghoul\"]\nbehaviours = [\"idle\", \"idle\", \"idle\"]\n"
        "team = [\"red\", \"monsters\", \"\"]\nscale = [1, 2.5]\n";
    for (const bool friendly : {false, true}) {
        EconomyWorld w(blocks +
                       (friendly ? "[blocks.weapons.settings]\nfriendly_fire = true\n" : ""));
        w.ground();
        const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
        const ScriptId bob = w.join({4, 0.91f, 0}, "bob");
        ASSERT_TRUE(set_team(w.world, ann, "red"));
        ASSERT_TRUE(set_team(w.world, bob, "blue"));
        const auto spawn = [&](const char* kind, float x) {
            const auto made = w.call("npcs", "spawn", {Value::string(kind), Value::vec3(x, 0, -6)});
            EXPECT_TRUE(made && *made && (*made)->as_entity()) << kind;
            // A failed spawn has already been reported above; id 0 lets the remaining checks run
            // without reading an empty value.
            return made && *made && (*made)->as_entity() ? (*made)->as_entity()->id.value_or(0)
                                                         : ScriptId{0};
        };
        const ScriptId imp = spawn("imp", 0), giant = spawn("giant", 3), ghoul = spawn("ghoul", 6);
        EXPECT_EQ(team_text(w.world, imp), std::optional<std::string>("red"));
        EXPECT_EQ(team_text(w.world, ann), std::optional<std::string>("red"));
        // An empty team is present as an empty string, not absent, so the sparing rule has to
        // treat it apart: two entities with empty teams are not teammates.
        EXPECT_EQ(team_text(w.world, ghoul), std::optional<std::string>(""));
        // Ann's red imp is spared without friendly fire; an empty team never matches.
        const std::vector<ScriptId> all{bob, imp, giant, ghoul};
        // The comparison includes the order, players before NPCs, because that order decides
        // between equal distances.
        const std::vector<ScriptId> foes{bob, giant, ghoul};
        EXPECT_EQ(shot_targets(w.world, ann), friendly ? all : foes) << friendly;
        // An NPC shooter spares its own team's players.
        EXPECT_EQ(shot_targets(w.world, imp), friendly
                                                  ? (std::vector<ScriptId>{ann, bob, giant, ghoul})
                                                  : (std::vector<ScriptId>{bob, giant, ghoul}));
        // A kind's scale sizes its hitboxes; a kind past the list stays at 1.
        EXPECT_FLOAT_EQ(hitbox_scale(w.world, giant), 2.5f);
        EXPECT_FLOAT_EQ(hitbox_scale(w.world, imp), 1);
        EXPECT_FLOAT_EQ(hitbox_scale(w.world, ghoul), 1);
        // No size was set for the player, which reads as 1.
        EXPECT_FLOAT_EQ(hitbox_scale(w.world, ann), 1);
    }
}

TEST(Weapons, HeldPrimaryDoesNotFireWhileHandsAreBusy) {
    const std::string blocks =
        weapons_blocks("rate = [30]") + "[blocks.physics_play]\nversion = \"1\"\n";
    struct Case {
        const char* what;
        bool fires;
    };
    // The first five cases cover free hands and each state that blocks the held button; the last
    // shows that firing comes back after a throw is let go.
    const std::vector<Case> cases = {{"free", true},   {"carrying", false}, {"carried", false},
                                     {"threw", false}, {"ragdoll", false},  {"released", true}};
    for (const Case& c : cases) {
        EconomyWorld w(blocks);
        w.ground();
        const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
        const ScriptId bob = w.join({6, 0.91f, 0}, "bob");
        const ScriptId box = w.part({0, 0.5f, -3}, {1, 1, 1});
        ASSERT_TRUE(bool_result(w.call("weapons", "give", {e(ann), Value::string("pistol")})));
        // The button is held down from here on, so the state of the hands is what decides whether
        // the step fires.
        aim_at(w.world, ann, {0, 0.9f, -20}, true);
        const std::string what = c.what;
        if (what == "carrying")
            (void)world::apply_world_op(w.world,
                                        world::op::SetComponent{ann, w.kind("Carrying"), {e(box)}});
        if (what == "carried")
            (void)world::apply_world_op(
                w.world,
                world::op::SetComponent{ann, w.kind("Carried"), {e(bob), Value::integer(0)}});
        if (what == "ragdoll")
            (void)world::apply_world_op(
                w.world, world::op::SetComponent{ann, w.kind("Ragdoll"), {Value::number(1e6)}});
        // Both cases put the same record on the player and differ in the flag alone, so the mere
        // presence of the record must not block firing.
        if (what == "threw" || what == "released") {
            Hands hands;
            hands.threw = what == "threw";
            w.world.store.insert(*world::entity_by_id(w.world, ann), hands);
        }
        const std::int64_t before = armed_of(w.world, ann)->ammo;
        weapons_step(w.world);
        // One step fires at most once here, so a single round tells whether the gate was open.
        EXPECT_EQ(armed_of(w.world, ann)->ammo, c.fires ? before - 1 : before) << c.what;
        // A script's fire ignores carrying and ragdolls.
        if (what != "free" && what != "released") {
            w.world.tick += 1;
            // Calling the function directly passes by the gates that the step puts before a held
            // button, in all four blocked cases.
            EXPECT_TRUE(fire_weapon(w.world, ann)) << c.what;
        }
    }
}

TEST(Weapons, MeleeSweepOfElevenTicks) {
    // The sword's single hit of 10 keeps the count readable: a second hit in the same swing would
    // leave 80 instead of 90.
    EconomyWorld w(weapons_blocks("weapons = [\"sword\"]\nkinds = [\"melee\"]\ndamage = [10]"));
    w.ground();
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    const ScriptId bob = w.join({0, 0.91f, -1.5f}, "bob");
    ASSERT_TRUE(bool_result(w.call("weapons", "give", {e(ann), Value::string("sword")})));
    world::player_record_of(w.world, ann)->input.primary = 1;
    int swings = 0, hits = 0;
    for (int tick = 0; tick < 12; ++tick) {
        w.world.events.clear();
        weapons_step(w.world);
        // The button is released after the first step, so the one swing runs out and no second
        // begins.
        if (tick == 0) {
            world::player_record_of(w.world, ann)->input.primary = 0;
            ASSERT_TRUE(read_timing(w.world, ann).current_swing.has_value());
        }
        // Events are cleared every tick and counted here, so a repeated hit on a later tick of the
        // swing would show.
        for (const auto& ev : w.events("weapons")) {
            swings += w.event("weapons", "Swung").matches(ev);
            hits += w.event("weapons", "Hit").matches(ev);
        }
        // The swing is open after steps 0 to 9 and closed after step 10, which makes 11 steps. The
        // twelfth shows that it does not start again.
        EXPECT_EQ(read_timing(w.world, ann).current_swing.has_value(), tick < 10) << tick;
        ++w.world.tick;
    }
    EXPECT_EQ(swings, 1);
    EXPECT_EQ(hits, 1);  // each target once a swing
    EXPECT_EQ(read_health(w.world, bob)->current, 90);
}

TEST(Weapons, RocketSplashAndShelter) {
    EconomyWorld w(
        weapons_blocks("weapons = [\"rocket\"]\nkinds = [\"projectile\"]\ndamage = [40]\n"
                       "radius = [4]\nspeed = [40]"));
    w.ground();
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    // The flight along x = 0 passes Bob, whose box begins at x = 1.0, so he is reached by the
    // splash alone.
    const ScriptId bob = w.join({1.4f, 0.91f, -8}, "bob");    // 1 m from the wall's face
    // Cid's box is about 3.7 m from the blast, inside the radius of 4: 2.0 across, 0.1 in height
    // and 3.1 in depth. Distance would not spare him, so full health proves that the wall blocks
    // the sight line.
    const ScriptId cid = w.join({-2.4f, 0.91f, -12}, "cid");  // behind the wall
    w.part({0, 2, -9}, {4, 4, 1});                            // face at z = -8.5
    WeaponDef rocket = *weapon_by_name(w.world, "rocket");
    spawn_projectile(w.world, ann, rocket, {0, 1.5f, -2}, {0, 0, -1});
    w.world.events.clear();
    // The face is 6.5 m from the launch point. At 30 Hz a step is 1.33 m and the fifth one
    // strikes; the remaining steps find nothing to move.
    for (int i = 0; i < 10; ++i) {
        projectiles_step(w.world);
        ++w.world.tick;
    }
    EXPECT_TRUE(named_component_holders(w.world, "Projectile").empty());
    std::vector<std::string> names = w.event_names("weapons");
    // No `Fired`, since the projectile was spawned directly. The part comes first, then the splash
    // hit, then the explosion.
    EXPECT_EQ(names, (std::vector<std::string>{"HitPart", "Hit", "Exploded"}));
    // The blast at (0, 1.5, -8.5) is 1.01 m from Bob's box, so the splash comes to 40 × (1 - 0.5 ×
    // 1.01 / 4), about 35.
    EXPECT_LT(read_health(w.world, bob)->current, 100);
    EXPECT_EQ(read_health(w.world, cid)->current, 100);
    EXPECT_EQ(read_record<HitConfirmRecord>(w.values(ann, "HitConfirm")).target, bob);

    // Speed 0 vanishes without a word.
    rocket.speed = 0;
    spawn_projectile(w.world, ann, rocket, {0, 1.5f, -2}, {0, 0, -1});
    w.world.events.clear();
    projectiles_step(w.world);
    EXPECT_TRUE(named_component_holders(w.world, "Projectile").empty());
    EXPECT_TRUE(w.events("weapons").empty());
}

TEST(Weapons, RocketRunsOutOfRange) {
    EconomyWorld w(
        weapons_blocks("weapons = [\"rocket\"]\nkinds = [\"projectile\"]\nrange = [150]"));
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    // Launched 50 m up and away from the player with no ground made, so nothing but the range can
    // end the flight.
    spawn_projectile(w.world, ann, *weapon_by_name(w.world, "rocket"), {0, 50, 0}, {1, 0, 0});
    int moves = 0;
    // The cap of 200 keeps a projectile that does not expire from hanging the test.
    while (!named_component_holders(w.world, "Projectile").empty() && moves < 200) {
        projectiles_step(w.world);
        ++moves;
    }
    // 113 moves over 150 m mean a step of about 1.33 m: 112 full steps make some 149.3 m, and the
    // last covers the rest.
    EXPECT_EQ(moves, 113);
    EXPECT_TRUE(w.events("weapons").empty());
}

TEST(Weapons, RewindWindow) {
    struct Case {
        std::uint32_t hz;
        std::uint32_t view;
        std::uint32_t expected;
    };
    // The shot is taken at tick 100: the present is 101.
    const std::vector<Case> cases = {
        {20, 0, 101}, {20, 97, 97}, {20, 90, 97},   {30, 95, 95},   {30, 94, 95},
        {60, 89, 89}, {60, 80, 89}, {60, 150, 101}, {30, 101, 101},
    };
    // The earliest tick allowed is 101 less the window: 97 at 20 Hz, 95 at 30 Hz and 89 at 60 Hz.
    // Older views are raised to it, 150 is lowered to 101, and 0 means no view.
    for (const Case& c : cases) {
        ArmedWorld a("", c.hz);
        const ScriptId ann = world::join_player_entity(a.world, "ann")->second;
        a.world.tick = 100;
        world::player_record_of(a.world, ann)->input.tick = c.view;
        EXPECT_EQ(rewind_tick(a.world, ann), c.expected) << c.hz << " " << c.view;
    }

    // Past 12 samples the history slides; a target dead at the rewind tick is not placed.
    EconomyWorld w(weapons_blocks());
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    const ScriptId bob = w.join({0, 0.91f, -5}, "bob");
    for (int i = 0; i < 15; ++i) {
        // Round i records the label i + 1, so Bob is dead in sample 14 and alive in 13 and 15.
        if (i == 13) kill_entity(w.world, bob, std::nullopt);
        rewind_step(w.world);
        ++w.world.tick;
        // Bob is alive again before the shots below. His absence at tick 14 must therefore come
        // from the history, not from his present state.
        if (i == 13) respawn_entity(w.world, bob);
    }
    const auto entity = world::entity_by_id(w.world, bob);
    const Rewind* history = w.world.store.get<Rewind>(*entity);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->samples.size(), rewind_samples);
    // Fifteen labels were recorded and twelve are kept, so 1 to 3 have slid out.
    EXPECT_EQ(history->samples.front().tick, 4u);
    EXPECT_EQ(history->samples.back().tick, 15u);
    world::player_record_of(w.world, ann)->input.tick = 14;
    EXPECT_TRUE(rewound_targets(w.world, ann).empty());
    // One tick earlier he was still alive, and the same call places him.
    world::player_record_of(w.world, ann)->input.tick = 13;
    EXPECT_EQ(rewound_targets(w.world, ann).size(), 1u);
}

TEST(Weapons, ActionsHook) {
    struct Case {
        std::string settings;
        std::vector<std::string> ids;
    };
    // The default weapons have one with a magazine and so offer a reload; a sword alone leaves
    // aiming as the single action.
    const std::vector<Case> cases = {
        {"", {"reload", "aim"}},
        {"weapons = [\"sword\"]\nkinds = [\"melee\"]", {"aim"}},
    };
    for (const Case& c : cases) {
        EconomyWorld w(weapons_blocks(c.settings));
        std::vector<dravo::package::ActionDef> actions;
        auto sprint = dravo::package::new_action("sprint");
        // An action that was there before the hook, given a priority so that a shift by the hook
        // can be seen.
        sprint.priority = 2;
        actions.push_back(sprint);
        const auto* behaviour = block_behaviours().find("weapons");
        ASSERT_TRUE(behaviour && behaviour->add_actions);
        behaviour->add_actions(w.world, actions);
        std::vector<std::string> ids;
        // Starts at 1 because the hook appends: the sprint action keeps its place at the front.
        for (std::size_t i = 1; i < actions.size(); ++i) ids.push_back(actions[i].id);
        EXPECT_EQ(ids, c.ids);
        // Raised from 2 to 4 in both cases, so the shift does not depend on how many actions were
        // added.
        EXPECT_EQ(actions[0].priority, 4);
    }
}

// The hand-written reads the settings table replaced (the lists by position, the switches with
// their defaults), kept to check that both read alike.
WeaponsSettings former_weapons_settings(std::span<const Value> settings) {
    using S = WeaponsSettings;
    // Each number is a position in the settings list. The gaps at 6 to 8 and 20 to 22 are the
    // switches below, so a setting moved in the table would show up as a difference.
    const std::pair<std::size_t, ValueList S::*> lists[] = {
        {0, &S::weapons},   {1, &S::damage}, {2, &S::rate},    {3, &S::ammo},
        {4, &S::reload},    {5, &S::range},  {9, &S::kinds},   {10, &S::pellets},
        {11, &S::spread},   {12, &S::bloom}, {13, &S::recoil}, {14, &S::falloff},
        {15, &S::headshot}, {16, &S::speed}, {17, &S::radius}, {18, &S::swing},
        {19, &S::arc},      {23, &S::color}, {24, &S::size},   {25, &S::models}};
    const std::tuple<std::size_t, bool S::*, bool> flags[] = {
        {6, &S::friendly_fire, false}, {7, &S::apply_damage, true}, {8, &S::auto_reload, true},
        {20, &S::as_items, false},     {21, &S::aim_assist, true},  {22, &S::damage_numbers, true}};
    S s;
    for (const auto& [at, member] : lists) {
        const Value* v = item_at(settings, at);
        // A missing value and one that is not a list both read as an empty list.
        s.*member = v && v->as_list() ? *v->as_list() : ValueList{};
    }
    // Each switch has its own fallback, and four of the six are on unless set otherwise.
    for (const auto& [at, member, fallback] : flags)
        s.*member = bool_of(item_at(settings, at), fallback);
    return s;
}

// A missing weapon list reads as the declared one ("pistol"), where the former reads found no
// weapons; the per-weapon lists and switches read alike.
TEST(WeaponsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredDefault) {
    // "" names the cases of whole lists: with every value missing they differ too.
    testing::expect_readers_agree(weapons_settings_table(), former_weapons_settings,
                                  {"weapons", ""});
}

}  // namespace
}  // namespace morva::blocks
