// The effects block on real worlds: its settings and records, the passing effects its
// calls log (addressees, lookups, refusals, the sounds switch, mirror-world forms), the music
// and level holders, tweens over ticks with their refusals and limit, gestures and telegraphs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "morva/morva-blocks/blocks/effects/effects_block.h"
#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/blocks/effects/live/gesture.h"
#include "morva/morva-blocks/live/tests/effects_drive.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/random_calls.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;
namespace fx = dravo::net::effect;
constexpr float inf = std::numeric_limits<float>::infinity();

// Optional arguments travel as lists, with one item when given and none when absent, so a test can
// tell "left out" from a nil entity, which who(std::nullopt) makes.
Value opt(Value v) { return Value::list({std::move(v)}); }
Value none() { return Value::list({}); }
Value who(std::optional<ScriptId> id) { return Value::entity(id); }

// A mechanism world whose package offers the sounds "coin" and "theme". The first shares its name
// with a stock sound and the second does not, which lets the tests check both lookups. Mirror is
// false by default, so a test gets the server's behaviour unless it asks otherwise.
struct EffectsWorld : MechanismWorld {
    explicit EffectsWorld(const std::string& sections = "", bool mirror = false)
        : MechanismWorld(sections, mirror) {
        world::set_sounds(world, {"coin", "theme"});
    }
    BlockCallResult fx(std::string_view function, ValueList args) {
        return call(world, "effects", function, std::move(args));
    }
    // Gives the error text of a failed call. A call that succeeds gives "(no refusal)" instead, so
    // a comparison fails with readable text, and a test can also expect that string to show the
    // call was accepted.
    std::string refusal(std::string_view function, ValueList args) {
        auto r = fx(function, std::move(args));
        return r ? std::string("(no refusal)") : r.error();
    }
    // Takes the logged effects and leaves the log empty, so each reading covers only what was
    // logged since the last one.
    std::vector<world::EffectEvent> take_log() { return std::exchange(world.effect_log, {}); }
};

// A made record or settings struct is the block's as declared: every member initialiser is its
// field's default, so code that starts from `TweenRecord{}` writes what the declaration says.
template <typename R>
void expect_made_as_declared(const FieldTable<R>& table, const std::vector<FieldDef>& declared,
                             const char* name) {
    // The declaration is compared in two steps: first the table's defaults against R{}, then the
    // values written from R{} against each declared default. A wrong member initialiser fails the
    // first, and a table that disagrees with the block's declaration fails the second.
    EXPECT_TRUE(table.defaults() == R{}) << name;
    const ValueList made = table.values(R{});
    // The sizes must match before the loop, because values and declared fields are paired by
    // position and the loop indexes both.
    ASSERT_EQ(made.size(), declared.size()) << name;
    for (std::size_t i = 0; i < declared.size(); ++i)
        EXPECT_EQ(made[i], declared[i].default_value) << name << " " << declared[i].name;
}

TEST(MadeSettings, Effects) {
    const BlockDescriptor d = declare_effects_block();
    // The settings' music level is declared as the decimal 0.6, which its float holds nearly.
    EXPECT_EQ(EffectsSettings{}, effects_settings_table().defaults());
    // Finds a component's declared fields by name. A misspelt name records a failure and returns
    // an empty list, because this lambda returns a value and GoogleTest's fatal assertions work
    // only where the return type is void.
    auto fields = [&](std::string_view component) {
        for (const auto& c : d.components) {
            if (c.name == component) return c.fields;
        }
        ADD_FAILURE() << "no component " << component;
        return std::vector<FieldDef>{};
    };
    expect_made_as_declared(TweenRecord::table(), fields("Tween"), "Tween");
    expect_made_as_declared(EmitterRecord::table(), fields("Emitter"), "Emitter");
    expect_made_as_declared(MusicRecord::table(), fields("Music"), "Music");
    expect_made_as_declared(EffectLevelsRecord::table(), fields("EffectLevels"), "EffectLevels");
    expect_made_as_declared(GestureRecord::table(), fields("Gesture"), "Gesture");
    expect_made_as_declared(TelegraphRecord::table(), fields("Telegraph"), "Telegraph");
    // The emitter's preset by name, the tween's ease and the telegraph's red as they were
    // declared before the records.
    EXPECT_EQ(EmitterRecord::table().fields()[0].default_value, Value::enumeration(8));
    // Fields are picked by position here, so a field inserted before the ninth of the tween's
    // record moves this check to another field.
    EXPECT_EQ(TweenRecord::table().fields()[8].default_value, Value::enumeration(3));
    EXPECT_EQ(TelegraphRecord{}.color, (schema::Rgb{1.0f, 0.12f, 0.1f}));
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
EffectsSettings former_effects_settings(std::span<const Value> s) {
    // Reads a count by position. A missing value or one that is not an integer gives the fallback,
    // and a negative one gives 0, so -5 reads as 0 and not as the default.
    auto count_at = [&](std::size_t at, std::int64_t fallback) -> std::int64_t {
        const std::int64_t* v = at < s.size() ? s[at].as_int() : nullptr;
        if (!v) return fallback;
        return *v < 0 ? 0 : *v;
    };
    // Unlike a count, a flag has only one special case: a missing value or another kind gives the
    // fallback.
    auto flag_at = [&](std::size_t at, bool fallback) {
        const bool* v = at < s.size() ? s[at].as_bool() : nullptr;
        return v ? *v : fallback;
    };
    // These starting values double as the fallbacks below, so they have to equal the table's
    // defaults for the two readers to agree on missing values.
    EffectsSettings out{256, 64, true, 0.6f, true};
    out.max_tweens = count_at(0, out.max_tweens);
    out.max_emitters = count_at(1, out.max_emitters);
    // The level sits at position 3, between the two flags at 2 and 4. The size is checked first
    // because indexing a span past its end is undefined.
    if (3 < s.size()) {
        if (const double* v = s[3].as_float()) out.music_volume = static_cast<float>(*v);
    }
    out.sounds = flag_at(2, out.sounds);
    out.auto_cues = flag_at(4, out.auto_cues);
    return out;
}

// The table holds the counts and the music level to their declared ranges, where the former
// reader held the counts only from below and the level not at all.
TEST(EffectsBlock, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The three names are the settings that have a declared range, where the readers may differ.
    // The flags sounds and auto_cues are not listed, so they get no such allowance.
    testing::expect_readers_agree(effects_settings_table(), former_effects_settings,
                                  {"max_tweens", "max_emitters", "music_volume"});
}

TEST(EffectsBlock, SettingsDefaultsAndGameValues) {
    EffectsWorld plain;
    const EffectsSettings d = read_effects_settings(plain.world);
    EXPECT_EQ(d.max_tweens, 256);
    EXPECT_EQ(d.max_emitters, 64);
    EXPECT_TRUE(d.sounds);
    EXPECT_FLOAT_EQ(d.music_volume, 0.6f);
    EXPECT_TRUE(d.auto_cues);
    // A call's result holds an optional answer. One dereference reaches the optional, and
    // comparing that with a Value also fails when there is no answer.
    EXPECT_EQ(*plain.fx("auto", {}), Value::boolean(true));

    // Sets four of the five settings, each away from its default. The script key is "auto" while
    // the struct's member is auto_cues, and a max_tweens of 0 must be kept as a real limit and not
    // taken for "unset".
    EffectsWorld set(
        "[blocks.effects]\nversion = \"1\"\n[blocks.effects.settings]\nmax_tweens = 0\nsounds = "
        "false\nmusic_volume = 0.25\n"
        "auto = false\n");
    const EffectsSettings s = read_effects_settings(set.world);
    EXPECT_EQ(s.max_tweens, 0);
    EXPECT_FALSE(s.sounds);
    EXPECT_FLOAT_EQ(s.music_volume, 0.25f);
    EXPECT_EQ(*set.fx("auto", {}), Value::boolean(false));
}

// Runs each call and compares the single logged event whole, addressees included. An empty
// addressee list stands for everyone, and nil entries in a players list are dropped, so two nils
// also mean everyone. Presets are logged by their place in the preset list, counted from zero:
// confetti is 5 and ring is 11. The beam case asks for 250 m along z and is logged as ending at
// 100. Arguments left out appear as their defaults, such as scale 1 or a shake of 0.5 for 0.3 s.
TEST(EffectsCalls, PassingEffectsAreLoggedForTheirAddressees) {
    EffectsWorld w;
    const ScriptId p = w.join();
    struct Case {
        const char* name;
        const char* function;
        ValueList args;
        std::vector<ScriptId> to;
        dravo::net::EffectEvent logged;
    } cases[] = {
        {"play to nil players goes to everyone",
         "play",
         {Value::string("ring"), Value::vec3(1, 2, 3), none(), none(),
          Value::list({who(std::nullopt), who(std::nullopt)})},
         {},
         fx::Particles{11, {1, 2, 3}, std::nullopt, 1}},
        {"play tinted and scaled to a player",
         "play",
         {Value::string("confetti"), Value::vec3(0, 0, 0), opt(Value::color(1, 0, 0)),
          opt(Value::number(3)), Value::list({who(p)})},
         {p},
         fx::Particles{5, {}, schema::Rgb{1, 0, 0}, 3}},
        {"beam cut to 100 m",
         "beam",
         {Value::vec3(0, 0, 0), Value::vec3(0, 0, 250), none(), none(), none(), Value::list({})},
         {},
         fx::Line{{}, {0, 0, 100}, std::nullopt, 0.4f, 0.12f}},
        {"stock coin wins over the package's coin",
         "sound",
         {Value::string("coin"), none(), who(std::nullopt), none()},
         {},
         fx::Sound{fx::Stock{1}, std::nullopt, 1}},
        {"package sound to a player, unpositioned",
         "sound",
         {Value::string("theme"), none(), who(p), opt(Value::number(0.5))},
         {p},
         fx::Sound{fx::Named{"theme"}, std::nullopt, 0.5f}},
        {"positioned sound to everyone",
         "sound",
         {Value::string("magic"), opt(Value::vec3(4, 0, 0)), who(std::nullopt), none()},
         {},
         fx::Sound{fx::Stock{39}, schema::Vec3{4, 0, 0}, 1}},
        {"shake defaults", "shake", {who(p), none(), none()}, {p}, fx::Shake{0.5f, 0.3f}},
    };
    // The log is taken inside the loop, so an extra event from one case fails under that case's
    // name and cannot spill into the next.
    for (Case& c : cases) {
        auto r = w.fx(c.function, c.args);
        ASSERT_TRUE(r) << c.name << ": " << r.error();
        const auto log = w.take_log();
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(log[0].recipients, c.to) << c.name;
        EXPECT_EQ(log[0].effect, c.logged) << c.name;
    }
}

TEST(EffectsCalls, RefusalsLogNothing) {
    // All refusals up to the empty-log check share this world, so one check at the end covers
    // every one of them.
    EffectsWorld w;
    // Preset names are matched by case: "Hit" is refused although "hit" is in the list. The
    // refusal spells out the full list, so adding or reordering presets changes this text.
    EXPECT_EQ(w.refusal("play", {Value::string("Hit"), Value::vec3(0, 0, 0), none(), none(),
                                 Value::list({})}),
              "unknown effect \"Hit\"; one of hit, pickup, explosion, sparkle, smoke, confetti, "
              "splash, dust, fire, heal, flash, ring, swirl, sparks, motes");
    const std::string unknown =
        w.refusal("sound", {Value::string("boing"), none(), who(std::nullopt), none()});
    // Only the start and end of the message are compared, which lets the stock names between coin
    // and magic change without touching the test.
    EXPECT_TRUE(unknown.starts_with("unknown sound \"boing\": not a stock sound (click, coin, "))
        << unknown;
    EXPECT_TRUE(unknown.ends_with(", magic) or a package sound sounds/boing.ogg")) << unknown;
    // On the server a shake needs a player. The same nil is accepted in a mirror world, where it
    // means the local player.
    EXPECT_EQ(w.refusal("shake", {who(std::nullopt), none(), none()}),
              "argument 1: expected a player");
    EXPECT_EQ(w.refusal("beam", {Value::vec3(0, 0, 0), Value::vec3(inf, 0, 0), none(), none(),
                                 none(), Value::list({})}),
              "effects.beam: argument to: expected a finite number, got inf")
        << "the runtime refuses a non-finite vector before the handler";
    EXPECT_TRUE(w.take_log().empty());

    // Silenced sounds still refuse unknown names and log nothing for known ones.
    EffectsWorld quiet(
        "[blocks.effects]\nversion = \"1\"\n[blocks.effects.settings]\nsounds = false\n");
    // The name is looked up before the switch takes effect, so a typo shows up even in a game that
    // has its sounds off.
    EXPECT_FALSE(quiet.fx("sound", {Value::string("boing"), none(), who(std::nullopt), none()}));
    EXPECT_TRUE(quiet.fx("sound", {Value::string("coin"), none(), who(std::nullopt), none()}));
    EXPECT_TRUE(quiet.fx(
        "play", {Value::string("hit"), Value::vec3(0, 0, 0), none(), none(), Value::list({})}));
    // Of the three calls on this world only the burst is logged: the unknown sound was refused and
    // the known one was silenced.
    EXPECT_EQ(quiet.take_log().size(), 1u) << "bursts still play";
}

// Music and levels for everyone live on holder entities that the first call spawns, while those
// for one player are components on that player. The boolean in both records is true on a holder
// and false on a player.
TEST(EffectsCalls, MusicAndLevelHolders) {
    EffectsWorld w;
    const ScriptId p = w.join();
    EXPECT_EQ(w.refusal("music", {Value::string("march"), who(std::nullopt)}),
              "no music \"march\": add sounds/march.ogg to the game (there is no stock music)");
    ASSERT_TRUE(w.fx("music", {Value::string("theme"), who(std::nullopt)}));
    // The entity spawned last has the id just below next_id. This must be read straight after the
    // call, before anything else spawns.
    const auto holder = w.world.next_id - 1;
    auto music = [&](ScriptId id) { return read_record<MusicRecord>(w.get(id, "Music")); };
    auto levels_of = [&](ScriptId id) {
        return read_record<EffectLevelsRecord>(w.get(id, "EffectLevels"));
    };
    EXPECT_EQ(music(holder), (MusicRecord{"theme", true}));
    ASSERT_TRUE(w.fx("music", {Value::string(""), who(std::nullopt)}));
    EXPECT_EQ(w.world.next_id - 1, holder) << "the second call edits the same holder";
    EXPECT_EQ(music(holder), (MusicRecord{"", true}));
    ASSERT_TRUE(w.fx("music", {Value::string("theme"), who(p)}));
    EXPECT_EQ(music(p), (MusicRecord{"theme", false}));

    ASSERT_TRUE(w.fx("volume", {Value::enumeration(0), Value::number(0.3), who(std::nullopt)}));
    const auto levels = w.world.next_id - 1;
    // Music and levels each have their own holder, so the first volume call spawns another entity
    // and does not reuse the music one.
    EXPECT_NE(levels, holder);
    ASSERT_TRUE(w.fx("volume", {Value::enumeration(1), Value::number(0.5), who(std::nullopt)}));
    // The two calls set different channels of one record: channel 0 went to 0.3 and channel 1 to
    // 0.5, so the second call must keep what the first wrote.
    EXPECT_EQ(levels_of(levels), (EffectLevelsRecord{0.3, 0.5, true}));
    ASSERT_TRUE(w.fx("volume", {Value::enumeration(0), Value::number(2), who(p)}));
    // The asked level of 2 is held to 1. The channel that was never set stays at -1, which keeps
    // "not set" apart from a level of 0.
    EXPECT_EQ(levels_of(p), (EffectLevelsRecord{1, -1, false}));
    EXPECT_TRUE(w.take_log().empty()) << "the server writes components, never events";
}

// In a mirror world a nil player is the local one, and the calls log events where the server would
// write components. The events are compared in call order.
TEST(EffectsCalls, MirrorWorldFormsForTheLocalPlayer) {
    EffectsWorld m("", true);
    ASSERT_TRUE(m.fx("shake", {who(std::nullopt), opt(Value::number(1)), none()}));
    ASSERT_TRUE(m.fx("music", {Value::string("theme"), who(std::nullopt)}));
    ASSERT_TRUE(m.fx("music", {Value::string(""), who(std::nullopt)}));
    ASSERT_TRUE(m.fx("volume", {Value::enumeration(1), Value::number(0.25), who(std::nullopt)}));
    const auto log = m.take_log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].effect, dravo::net::EffectEvent(fx::Shake{1, 0.3f}));
    EXPECT_EQ(log[1].effect, dravo::net::EffectEvent(fx::Music{"theme"}));
    EXPECT_EQ(log[2].effect, dravo::net::EffectEvent(fx::Music{std::nullopt}));
    EXPECT_EQ(log[3].effect, dravo::net::EffectEvent(fx::Level{1, 0.25f}));
    // Each function gets arguments of the right count and kinds, so that the call gets as far as
    // the server-only refusal and does not fail on its arguments first. Entity 1 need not exist,
    // since tween, for one, checks for a mirror world before it looks at the part.
    for (const char* f : {"stop", "tween", "gesture", "telegraph"}) {
        ValueList args;
        if (std::string_view(f) == "stop") args = {who(1)};
        if (std::string_view(f) == "gesture") args = {who(1), Value::enumeration(0)};
        if (std::string_view(f) == "telegraph")
            args = {Value::vec3(0, 0, 0), none(), none(), none()};
        if (std::string_view(f) == "tween")
            args = {
                who(1),         opt(Value::vec3(1, 0, 0)), none(), none(), none(), none(), none(),
                Value::list({})};
        EXPECT_EQ(m.refusal(f, args), "effects." + std::string(f) + " is server-only");
    }
}

// Builds the eight arguments of `tween` in their declared order. The rotation slot is always left
// empty, so a test that needs one fills index 3 itself. A null ease or mode is passed as absent,
// which leaves the choice of default to the block.
ValueList tween_args(ScriptId part, std::optional<Vec3> to, std::optional<double> yaw = {},
                     const char* ease = nullptr, const char* mode = nullptr,
                     std::vector<Vec3> path = {}, double seconds = 1) {
    ValueList points;
    for (Vec3 p : path) points.push_back(Value::vec3(p));
    return {who(part),
            to ? opt(Value::vec3(*to)) : none(),
            yaw ? opt(Value::number(*yaw)) : none(),
            none(),
            opt(Value::number(seconds)),
            ease ? opt(Value::string(ease)) : none(),
            mode ? opt(Value::string(mode)) : none(),
            Value::list(std::move(points))};
}

// The cases follow the order of the checks in tween_call. The "InOut" case has a bad mode as well,
// and only the ease is reported because it is parsed first. In the last case "bounce" is a valid
// ease but no mode, so the two lists must stay separate.
TEST(Tweens, RefusalsInOrder) {
    EffectsWorld w;
    const ScriptId part = w.part({0, 5, 0}, {1, 1, 1}, 1);
    const ScriptId bare = w.spawn_bare();
    ValueList both = tween_args(part, std::nullopt, 1.0);
    both[3] = opt(Value::rotation(0, 0, 0, 1));
    struct Case {
        ValueList args;
        std::string message;
    } cases[] = {
        {tween_args(0, Vec3{1, 0, 0}), "argument 1: expected a part"},
        {tween_args(bare, Vec3{1, 0, 0}), "argument 1: expected a part with a Transform"},
        {both, "give to.yaw or to.rotation, not both"},
        {tween_args(part, std::nullopt), "give to.position, to.yaw, to.rotation or a path"},
        {tween_args(part, Vec3{1, 0, 0}, {}, "InOut", "nope"),
         "unknown ease \"InOut\"; one of linear, in, out, in_out, back, bounce, elastic"},
        {tween_args(part, Vec3{1, 0, 0}, {}, "back", "bounce"),
         "unknown mode \"bounce\"; one of once, loop, ping_pong"},
    };
    // tween_args takes a plain id, so the nil part of the first case has to be put in afterwards.
    cases[0].args[0] = who(std::nullopt);
    for (Case& c : cases) EXPECT_EQ(w.refusal("tween", c.args), c.message);
    // No refusal may leave a half-written tween behind on the part that most cases used.
    EXPECT_TRUE(w.get(part, "Tween").empty());
}

TEST(Tweens, MoveOverTicksThenTweenDone) {
    EffectsWorld w;
    const ScriptId part = w.part({0, 5, 0}, {1, 1, 1}, 1);
    auto r = w.fx("tween", tween_args(part, Vec3{4, 5, 0}, {}, "linear", nullptr, {}, 1));
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, Value::boolean(true));
    // A step's systems see the tick before it ends: 11 steps pose at 0.5 s (20 ticks a second).
    w.step(11);
    EXPECT_NEAR(w.position(part).x, 2.0f, 1e-3);
    EXPECT_TRUE(w.payloads("effects", "TweenDone").empty());
    // With 21 steps in all, the last pose is at 20 ticks, or 1.0 s, which is the tween's full
    // length. The part then stands at its target, one TweenDone is sent and the component is gone.
    w.step(10);
    EXPECT_NEAR(w.position(part).x, 4.0f, 1e-4);
    EXPECT_EQ(w.payloads("effects", "TweenDone"), (std::vector<ValueList>{{who(part)}}));
    EXPECT_TRUE(w.get(part, "Tween").empty());

    // A stop ends a tween without the event; a part without one answers false.
    ASSERT_TRUE(w.fx("tween", tween_args(part, Vec3{0, 5, 0}, {}, nullptr, "loop")));
    EXPECT_EQ(**w.fx("stop", {who(part)}), Value::boolean(true));
    EXPECT_EQ(**w.fx("stop", {who(part)}), Value::boolean(false));
    EXPECT_EQ(w.refusal("stop", {who(std::nullopt)}), "argument 1: expected a part");
}

TEST(Tweens, LimitAndLeadingPathPoints) {
    EffectsWorld w(
        "[blocks.effects]\nversion = \"1\"\n[blocks.effects.settings]\nmax_tweens = 1\n");
    const ScriptId a = w.part({0, 5, 0}, {1, 1, 1}, 1);
    const ScriptId b = w.part({3, 5, 0}, {1, 1, 1}, 1);
    ASSERT_EQ(**w.fx("tween", tween_args(a, std::nullopt, {}, nullptr, nullptr,
                                         {{0, 5.0005f, 0}, {0, 6, 0}, {1, 6, 0}})),
              Value::boolean(true));
    const TweenState held = tween_state(w.get(a, "Tween"));
    // The first path point is 0.0005 from the part at height 5, near enough to count as already
    // reached, so it is dropped and two of the three points remain.
    EXPECT_EQ(held.path, (std::vector<Vec3>{{0, 6, 0}, {1, 6, 0}}));
    EXPECT_EQ(held.ease, static_cast<std::uint8_t>(Ease::in_out));
    // Being over the limit is an answer of false and not a refusal, so a script can carry on.
    // Nothing is stored on the second part.
    EXPECT_EQ(**w.fx("tween", tween_args(b, Vec3{1, 1, 1})), Value::boolean(false));
    EXPECT_TRUE(w.get(b, "Tween").empty());
    EXPECT_EQ(**w.fx("tween", tween_args(a, std::nullopt, 3.0)), Value::boolean(true))
        << "a tweening part may always be given a new tween";
    // A path of one point at the part keeps that point.
    ASSERT_TRUE(w.fx("stop", {who(a)}));
    ASSERT_EQ(**w.fx("tween", tween_args(a, std::nullopt, {}, nullptr, nullptr, {{0, 5, 0}})),
              Value::boolean(true));
    // Dropping the only point would leave a tween with nothing to do, which would be refused, so
    // the point stays.
    EXPECT_EQ(tween_state(w.get(a, "Tween")).path.size(), 1u);
}

// Only figures can gesture: the joined player gets true, and a plain part gets false with no
// component written.
TEST(Gestures, FiguresOnlyAndHurtKept) {
    EffectsWorld w;
    const ScriptId p = w.join();
    const ScriptId plain = w.part({5, 1, 5}, {1, 1, 1});
    // Twenty steps at 20 ticks a second bring the world to 1.0 s, the start time expected in the
    // record below. The 0.5 stored before the call must survive it.
    w.step(20);
    set_gesture(w.world, p, "", 0, 0.5);
    EXPECT_EQ(**w.fx("gesture", {who(p), Value::enumeration(4)}), Value::boolean(true));
    EXPECT_EQ(read_record<GestureRecord>(w.get(p, "Gesture")), (GestureRecord{"flinch", 1.0, 0.5}));
    EXPECT_EQ(**w.fx("gesture", {who(plain), Value::enumeration(0)}), Value::boolean(false));
    EXPECT_TRUE(w.get(plain, "Gesture").empty());
    // Ids are cut at 16 bytes, never inside a character.
    set_gesture(w.world, p, "abcdefghijklmno\xC3\xA9", 2, 3);
    // The text is 15 single-byte letters and one two-byte character, 17 bytes in all. A cut at 16
    // would split that character, so it is dropped whole and 15 bytes remain.
    EXPECT_EQ(gesture_of(w.world, p)->id, "abcdefghijklmno");
}

TEST(Telegraphs, ClampsLimitAndLifetime) {
    EffectsWorld w;
    EXPECT_EQ(
        w.refusal("telegraph", {Value::vec3(0, 0, 0), opt(Value::number(100)), none(), none()}),
        "(no refusal)");
    const ScriptId first = w.world.next_id - 1;
    auto marker = [&](ScriptId id) { return read_record<TelegraphRecord>(w.get(id, "Telegraph")); };
    // A radius of 100 was asked for, and the marker holds the largest allowed, 30.
    EXPECT_EQ(marker(first).radius, 30);
    // Counting starts at 1 because the first marker already stands, so the loop brings the total
    // to 64. The next call is answered with a nil entity and no refusal.
    for (int i = 1; i < 64; ++i)
        ASSERT_TRUE(w.fx("telegraph", {Value::vec3(float(i), 0, 0), none(), none(), none()}));
    EXPECT_EQ(**w.fx("telegraph", {Value::vec3(0, 0, 0), none(), none(), none()}),
              Value::entity(std::nullopt));
    // The runtime refuses a non-finite position before the handler sees it.
    EXPECT_FALSE(w.fx("telegraph", {Value::vec3(inf, 0, 0), none(), none(), none()}));
    // All 64 were placed at time 0 filling over 1.5 s: they stay until 1.85 s.
    w.step(36);
    // A step's systems see the tick before it ends, so 36 steps reach 35 ticks, or 1.75 s, short
    // of 1.85. Two more steps reach 37 ticks, exactly 1.85 s, and the marker is removed.
    EXPECT_FALSE(w.get(first, "Telegraph").empty());
    w.step(2);
    EXPECT_TRUE(w.get(first, "Telegraph").empty());
    auto again = w.fx("telegraph", {Value::vec3(0, 0, 0), none(), opt(Value::number(0)), none()});
    ASSERT_TRUE(again && *again && (*again)->as_entity()->id);
    // A fill time of 0 is raised to 0.1. The value is held in single precision, and 0.1f widened
    // to double is not equal to the double 0.1, so the expectation has to be cast the same way.
    EXPECT_EQ(marker(*(*again)->as_entity()->id).seconds, static_cast<double>(0.1f));
}

}  // namespace
}  // namespace morva::blocks

namespace morva::blocks {
namespace {

// The joined player and the part give the random calls something real to act on. Both kinds of
// world are driven, because the functions take different branches in a mirror world.
TEST(EffectsCalls, ValuesOfAnyKindNeverCrash) {
    EffectsWorld w;
    w.join();
    (void)w.part({1, 1, 1}, {1, 1, 1}, 1);
    testing::call_natives_at_random(w.world, "effects", 60);
    EffectsWorld m("", true);
    testing::call_natives_at_random(m.world, "effects", 20);
}

// The fuzz target's drive over seeded bytes: calls of the five blocks, inputs with wheel picks
// and presses, "/e " lines and checked effects keep every pose finite.
TEST(Effects, ByteDrivesKeepPosesFinite) {
    // The seed is fixed, so a failure repeats on the next run of the test. The generator is made
    // once outside the loop, which gives each of the 12 runs different bytes.
    std::mt19937 random(11);
    for (int run = 0; run < 12; ++run) {
        std::vector<std::uint8_t> bytes(1500);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        EXPECT_TRUE(testing::effects_drive(bytes.data(), bytes.size())) << "run " << run;
    }
}

}  // namespace
}  // namespace morva::blocks
