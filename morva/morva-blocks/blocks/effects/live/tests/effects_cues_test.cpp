// The effects block's stock cues on a tick's queued events, found by their ids: the table rows,
// grouping of hits with headshots, coins only for gains, level-ups and knocks with sounds off,
// the hurt stamp, nothing for an event queued without ids and nothing at all with `auto` off;
// ability casts by kind, statuses put on once a tick and shields that flash in their bubble's
// colour.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/effects/live/auto_cues.h"
#include "morva/morva-blocks/blocks/effects/live/gesture.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-effects/effect_tables.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;
namespace fx = dravo::net::effect;

// The blocks whose events the cues hear.
const std::string cue_blocks =
    "[blocks.health]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
    "[blocks.inventory]\nversion = \"1\"\n[blocks.pickups]\nversion = \"1\"\n"
    "[blocks.doors]\nversion = \"1\"\n"
    "[blocks.weapons]\nversion = \"1\"\n[blocks.chat]\nversion = \"1\"\n"
    "[blocks.save]\nversion = \"1\"\n[blocks.progression]\nversion = \"1\"\n"
    "[blocks.physics_play]\nversion = \"1\"\n";

// The text ends inside the effects settings table, so `s` must hold that table's keys, one to a
// line. Tests that need more blocks append their own table headers after it.
std::string effects_settings(const std::string& s) {
    return cue_blocks + "[blocks.effects]\nversion = \"1\"\n[blocks.effects.settings]\n" + s;
}

// An event of the cue test: which block's event, and its payload as that block emits it.
struct Heard {
    std::string block;
    std::string event;
    ValueList payload;
};

// The events as the game queues them: each by the handle of its event, resolved on the world.
std::vector<BlockEvent> queued(const world::World& world, const std::vector<Heard>& events) {
    std::vector<BlockEvent> out;
    for (const Heard& e : events) {
        const world::EventHandle h = world::find_block_event(world.blocks, e.block, e.event);
        // A misspelled block or event would give a handle without an index and play nothing, and
        // the rows that expect silence would pass for the wrong reason. This check catches that.
        EXPECT_NE(h.block, BlockEvent::no_index) << e.block << "." << e.event;
        out.push_back(h.queued(e.payload));
    }
    return out;
}

// The same events queued without ids, as no block of the world raised them.
std::vector<BlockEvent> without_ids(const std::vector<Heard>& events) {
    // The ids keep their defaults and the payload alone is copied, so a cue that plays for these
    // could only have been chosen by looking at the payload.
    std::vector<BlockEvent> out(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) out[i].payload = events[i].payload;
    return out;
}

// The logged effects as short texts: "burst 11 to all", "sound stock 1 to 7".
std::vector<std::string> texts(world::World& world) {
    std::vector<std::string> out;
    // Taking the log by exchange also empties it, so a call returns what was logged since the last
    // one and cases in a shared world do not see each other's effects.
    for (const world::EffectEvent& e : std::exchange(world.effect_log, {})) {
        // Just the first recipient is shown; an effect sent to several players would read as if
        // sent to one.
        std::string to = e.recipients.empty() ? "all" : std::to_string(e.recipients.front());
        if (const auto* b = std::get_if<fx::Particles>(&e.effect)) {
            out.push_back("burst " + std::to_string(b->preset) + " to " + to);
        } else if (const auto* s = std::get_if<fx::Sound>(&e.effect)) {
            const auto* stock = std::get_if<fx::Stock>(&s->sound);
            // 255 stands for a sound that is not a stock one. Effects of kinds not handled here,
            // such as beams, leave no text at all.
            out.push_back("sound " + std::to_string(stock ? stock->cue : 255) + " to " + to);
        } else if (std::get_if<fx::Shake>(&e.effect)) {
            out.push_back("shake to " + to);
        }
    }
    return out;
}

using Texts = std::vector<std::string>;
Value E(ScriptId id) { return Value::entity(id); }

TEST(AutoCues, TableRowsGroupingAndCoins) {
    MechanismWorld w(effects_settings(""));
    const ScriptId p = w.join();
    const ScriptId door = w.part({3, 1, 0}, {1, 2, 0.2f});
    const std::string p_s = std::to_string(p);
    // A case's events are played as one tick, and `logged` is the complete output in order. In the
    // currency row the changes are 10 to 12, 10 to 10 and 10 to 5; the first is the sole gain, so
    // one sound is expected.
    struct Case {
        std::vector<Heard> events;
        Texts logged;
    } cases[] = {
        {{{"pickups", "PickedUp", {E(p), Value::string("coin")}}},
         {"sound 2 to " + p_s, "burst 1 to all"}},
        {{{"doors", "Opened", {E(p), E(door)}}}, {"sound 14 to all"}},
        {{{"doors", "Opened", {E(p), Value::entity(std::nullopt)}}}, {}},
        {{{"currency", "Changed", {E(p), Value::integer(10), Value::integer(12)}},
          {"currency", "Changed", {E(p), Value::integer(10), Value::integer(10)}},
          {"currency", "Changed", {E(p), Value::integer(10), Value::integer(5)}}},
         {"sound 1 to " + p_s}},
        // Eight pellets on one target: one sound (a headshot among them), one hit and sparks.
        {[&] {
             std::vector<Heard> pellets;
             // The pellets share shooter, target and weapon, which puts them in one group. The
             // flag is true for pellet 5 alone, so the group has to pick it up from the middle of
             // the queue.
             for (int i = 0; i < 8; ++i)
                 pellets.push_back({"weapons",
                                    "Hit",
                                    {E(p), E(door), Value::string("gun"), Value::number(5),
                                     Value::boolean(i == 5), Value::vec3(1, 1, 1)}});
             return pellets;
         }(),
         {"sound 4 to " + p_s, "burst 0 to all", "burst 13 to all"}},
        {{{"weapons", "HitPart", {E(p), E(door), Value::string("gun"), Value::vec3(1, 1, 1)}},
          {"weapons", "HitPart", {E(p), E(p), Value::string("gun"), Value::vec3(2, 1, 1)}}},
         {"burst 0 to all"}},
        {{{"weapons", "Exploded", {E(p), Value::string("none"), Value::vec3(0, 1, 0)}}},
         {"sound 9 to all", "burst 2 to all", "burst 11 to all", "burst 10 to all"}},
        {{{"chat", "Message", {E(p), Value::string("hi")}}}, {}},
    };
    for (const Case& c : cases) {
        play_auto_cues(w.world, queued(w.world, c.events));
        EXPECT_EQ(texts(w.world), c.logged)
            << c.events.front().block << "." << c.events.front().event;
        // The same events queued without their ids are no events of the world's blocks.
        play_auto_cues(w.world, without_ids(c.events));
        // The first `texts` call has already drained the log, so an empty result here speaks for
        // the events without ids alone.
        EXPECT_EQ(texts(w.world), Texts{})
            << c.events.front().block << "." << c.events.front().event;
    }
}

// The building and NPC cues play at the entity their payload names in its place: the piece
// placed, the player refused, the target an NPC hit. The other entity of each payload has no
// Transform, so a cue read from the wrong place plays nothing.
TEST(AutoCues, BuildAndNpcCuesPlayAtTheirSubjects) {
    // The extra blocks must be in the world's text, or their events could not be resolved when the
    // rows are queued.
    MechanismWorld w(effects_settings("") + "[blocks.build]\nversion = \"1\"\n" +
                     "[blocks.npcs]\nversion = \"1\"\n");
    const ScriptId p = w.join();
    const ScriptId piece = w.part({3, 1, 0}, {1, 1, 1});
    const ScriptId bare = w.spawn_bare();
    const std::string p_s = std::to_string(p);
    using P = effects::ParticlePreset;
    // Presets and sounds are looked up by name here, so these rows survive a renumbering of the
    // tables, unlike the literal numbers in the test above.
    const std::string dust = "burst " + std::to_string(static_cast<int>(P::dust)) + " to all";
    const std::string hit = "burst " + std::to_string(static_cast<int>(P::hit)) + " to all";
    // The two helpers differ in the recipient: `sound_to` expects the cue for the player alone,
    // `sound_at` for everyone.
    auto sound_to = [&](const char* name) {
        return "sound " + std::to_string(*effects::stock_sound_by_name(name)) + " to " + p_s;
    };
    auto sound_at = [&](const char* name) {
        return "sound " + std::to_string(*effects::stock_sound_by_name(name)) + " to all";
    };
    // The `Removed` row names a piece without a position and still expects a sound, because that
    // cue goes to the player who removed it and needs no place in the world.
    struct Case {
        Heard event;
        Texts logged;
    } cases[] = {
        {{"build", "Placed", {E(bare), E(piece), Value::string("wall")}},
         {sound_at("craft"), dust}},
        {{"build", "Removed", {E(p), E(bare), Value::string("wall")}}, {sound_to("whoosh")}},
        {{"build", "Refused", {E(p), Value::string("wall"), Value::string("cost")}},
         {sound_to("error")}},
        {{"npcs", "Attacked", {E(bare), E(p), Value::number(5)}}, {sound_at("hit"), hit}},
    };
    for (const Case& c : cases) {
        play_auto_cues(w.world, queued(w.world, {c.event}));
        EXPECT_EQ(texts(w.world), c.logged) << c.event.block << "." << c.event.event;
    }
}

TEST(AutoCues, SoundsOffKeepsBurstsShakesAndGestures) {
    MechanismWorld w(effects_settings("sounds = false\n"));
    const ScriptId p = w.join();
    play_auto_cues(w.world,
                   queued(w.world, {
                                       {"progression", "LeveledUp", {E(p), Value::integer(2)}},
                                       {"physics_play", "Knocked", {E(p), E(p), Value::number(48)}},
                                   }));
    // The whole list is compared, so a sound slipping in at any position would fail the test, as
    // would a burst or shake lost along with the sounds.
    EXPECT_EQ(texts(w.world), (Texts{"burst 12 to all", "burst 11 to all", "burst 10 to all",
                                     "burst 3 to all", "shake to " + std::to_string(p)}));
    // The act is written to a component and never appears in the effect log, so it needs a check
    // of its own.
    EXPECT_EQ(gesture_of(w.world, p)->id, "raise");
}

TEST(AutoCues, HurtStampAndAutoOff) {
    MechanismWorld w(effects_settings(""));
    const ScriptId p = w.join();
    // World time has to move on before the hit, so that the stamp can be told from zero: after 20
    // steps it is expected to read 1.0 s, or 0.05 s a step.
    w.step(20);
    play_auto_cues(w.world, queued(w.world, {{"health", "Damaged", {E(p), Value::number(5)}}}));
    const auto g = gesture_of(w.world, p);
    ASSERT_TRUE(g);
    // Being hurt stamps the time and starts no act, so the id of a figure that has not acted stays
    // empty.
    EXPECT_EQ(g->id, "");
    EXPECT_DOUBLE_EQ(g->hurt, 1.0);

    MechanismWorld off(effects_settings("auto = false\n"));
    const ScriptId q = off.join();
    play_auto_cues(off.world,
                   queued(off.world, {{"health", "Damaged", {E(q), Value::number(5)}},
                                      {"progression", "LeveledUp", {E(q), Value::integer(2)}}}));
    EXPECT_TRUE(off.world.effect_log.empty());
    // With the setting on, either event would have left a `Gesture` on the player. Its absence
    // shows that component writes are switched off together with the logged effects.
    EXPECT_FALSE(gesture_of(off.world, q));
}

// This is built at start-up from `cue_blocks` through `effects_settings`. Such objects in one
// source file are initialised in the order they are defined, so this one has to stay below
// `cue_blocks`.
const std::string combat_rows =
    effects_settings("") +
    "[blocks.abilities]\nversion = \"1\"\n"
    "[[abilities]]\nid = \"zip\"\nkind = \"dash\"\n"
    "[[abilities]]\nid = \"mend\"\nkind = \"heal\"\n"
    "[[abilities]]\nid = \"boom\"\nkind = \"area\"\neffect = \"chill\"\npower = 9\n"
    "color = \"#ff0000\"\n"
    "[[abilities]]\nid = \"wall\"\nkind = \"shield\"\n"
    "[[status]]\nid = \"fast\"\nkind = \"buff\"\n"
    "[[status]]\nid = \"chill\"\n"
    "[[status]]\nid = \"glow\"\nkind = \"buff\"\naura = \"bubble\"\ncolor = \"#00ff00\"\n";

// The lookup is dereferenced unchecked, so `name` must be a stock sound.
std::string sound(const char* name) {
    return "sound " + std::to_string(*effects::stock_sound_by_name(name)) + " to all";
}
std::string burst(effects::ParticlePreset p) {
    return "burst " + std::to_string(static_cast<int>(p)) + " to all";
}

TEST(AutoCues, AbilityCastsActOutTheirKind) {
    using P = effects::ParticlePreset;
    MechanismWorld w(combat_rows);
    const ScriptId p = w.join();
    // The log is drained on return, so the result belongs to this cast alone; the gesture stays on
    // the player until another act replaces it.
    auto cast = [&](const char* id) {
        const Heard e{"abilities",
                      "Cast",
                      {E(p), Value::string(id), Value::vec3(0, 1, 0), Value::vec3(0, 0, -1)}};
        play_auto_cues(w.world, queued(w.world, {e}));
        return texts(w.world);
    };
    EXPECT_EQ(cast("zip"), (Texts{sound("whoosh"), burst(P::dust)}));
    EXPECT_EQ(cast("mend"), (Texts{sound("heal"), burst(P::heal), burst(P::swirl)}));
    EXPECT_EQ(gesture_of(w.world, p)->id, "raise");
    EXPECT_EQ(cast("boom"), (Texts{sound("magic"), burst(P::ring), burst(P::flash), burst(P::dust)}));
    // The same player was left at "raise" by the heal, so this also shows that a new cast replaces
    // the earlier act.
    EXPECT_EQ(gesture_of(w.world, p)->id, "slam");
    EXPECT_EQ(cast("nothing"), Texts{}) << "an unknown ability plays nothing";

    // The area ring is sized for the ability's radius and tinted with its colour; the heal's
    // swirl is green without a colour; the shield's bursts pale blue.
    const Heard boom{"abilities", "Cast", {E(p), Value::string("boom")}};
    play_auto_cues(w.world, queued(w.world, {boom}));
    // Index 1 is the ring because the sound is logged first: the order is sound, ring, flash,
    // dust, as the text comparison above has established.
    const auto& ring = std::get<fx::Particles>(w.world.effect_log[1].effect);
    // The 9 is the `power` of the "boom" row, which serves as the radius of an area ability.
    EXPECT_EQ(ring.scale, effects::burst_scale_for(static_cast<std::uint8_t>(P::ring), 9));
    EXPECT_EQ(ring.color, (schema::Rgb{1, 0, 0}));
    // The log is not drained by `texts` in this part, so it has to be emptied by hand for the next
    // cast's indexes to start at 0.
    w.world.effect_log.clear();
    const Heard wall{"abilities", "Cast", {E(p), Value::string("wall")}};
    play_auto_cues(w.world, queued(w.world, {wall}));
    // This must stop the test on failure, because index 3 is read straight after it.
    ASSERT_EQ(w.world.effect_log.size(), 4u);
    EXPECT_EQ(std::get<fx::Particles>(w.world.effect_log[3].effect).color,
              (schema::Rgb{0.55f, 0.85f, 1.0f}));
    w.world.effect_log.clear();
}

TEST(AutoCues, StatusesPutOnOnceATick) {
    using P = effects::ParticlePreset;
    MechanismWorld w(combat_rows);
    const ScriptId p = w.join();
    auto put = [&](const char* status) {
        return Heard{"abilities", "Applied", {E(p), Value::string(status), Value::integer(1)}};
    };
    const Heard expired{"abilities", "Expired", {E(p), Value::string("fast")}};
    // Two applications of one status in a tick count once, and an expiry with a new application in
    // the same tick is silent. "chill" has no kind and "zzz" has no row, yet both give smoke,
    // while "protected" has no row either and stays silent.
    struct Case {
        const char* name;
        std::vector<Heard> events;
        Texts logged;
    } cases[] = {
        {"buff", {put("fast")}, {sound("powerup"), burst(P::sparkle)}},
        {"twice", {put("fast"), put("fast")}, {sound("powerup"), burst(P::sparkle)}},
        {"off and on", {expired, put("fast")}, {}},
        {"debuff", {put("chill")}, {burst(P::smoke)}},
        {"unknown", {put("zzz")}, {burst(P::smoke)}},
        {"protected", {put("protected")}, {}},
    };
    for (const Case& c : cases) {
        // The rows queue the events by hand and the test applies no status itself, so the cases
        // can share one world.
        play_auto_cues(w.world, queued(w.world, c.events));
        EXPECT_EQ(texts(w.world), c.logged) << c.name;
    }
}

TEST(AutoCues, ShieldsFlashInTheirBubblesColour) {
    MechanismWorld w(combat_rows);
    const ScriptId p = w.join();
    w.step();
    const Heard absorbed{"health", "Absorbed", {E(p), Value::number(5), E(p)}};
    auto tints = [&] {
        play_auto_cues(w.world, queued(w.world, {absorbed}));
        std::vector<std::optional<schema::Rgb>> out;
        for (const auto& e : std::exchange(w.world.effect_log, {}))
            out.push_back(std::get<fx::Particles>(e.effect).color);
        return out;
    };
    const schema::Rgb pale{0.55f, 0.85f, 1.0f}, green{0, 1, 0};
    // No bubble status is on the player yet, so both bursts take the pale default.
    EXPECT_EQ(tints(), (std::vector<std::optional<schema::Rgb>>{pale, pale}));
    ApplyRequest glow;
    glow.status = "glow";
    glow.seconds = 10;
    // The status has to be really on the player here, since the tint comes from what they hold and
    // not from the event. The row's "#00ff00" is the green expected next.
    ASSERT_TRUE(apply_status(w.world, p, glow));
    EXPECT_EQ(tints(), (std::vector<std::optional<schema::Rgb>>{green, green}));
    // The payload names no entity and stops after that one value; the cue has to cope with both
    // and play nothing.
    const Heard nobody{"health", "Absorbed", {Value::entity(std::nullopt)}};
    play_auto_cues(w.world, queued(w.world, {nobody}));
    EXPECT_TRUE(w.world.effect_log.empty());
}

}  // namespace
}  // namespace morva::blocks
