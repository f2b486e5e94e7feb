/*
 * Pins the built-in clips and the clip checker. One shared id list drives both the look-up test
 * and the golden dump, while a table of expected lengths and key runs describes each clip's
 * structure in readable form. Two small builders make clips that are valid by default, so that a
 * checker case spells out just the values it is about. Details that a plain float comparison would
 * miss are compared by their bits or sign.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-avatar/clips/check_clip.h"
#include "dravo/dravo-stock3d/builtin.h"
#include "morva/morva-avatar/tests/golden.h"

namespace morva::avatar {
namespace {

using testing::bits;

using dravo::stock3d::ClipPart;

// The order here is the order of the blocks in the golden text, so moving an id changes the dump
// even when no clip has changed.
constexpr const char* ids[] = {"bow",    "wave",   "cheer",    "clap",   "laugh",  "point",
                               "shrug",  "salute", "facepalm", "dance1", "dance2", "dance3",
                               "sit",    "seated", "slam",     "raise",  "strike", "cast",
                               "flinch", "swim",   "air",      "glide",  "climb",  "drive"};

// The three look-ups cover different sets: "seated", "slam" and "swim" are found as clips but have
// no label, and "wave" is an emote clip but no movement clip. Ids are case sensitive, so "Wave"
// finds nothing.
TEST(BuiltinClips, LookupsAndLabels) {
    for (const char* id : ids) {
        const auto clip = emote_clip(id);
        // This must stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(clip) << id;
        EXPECT_EQ(clip->id, id);
        EXPECT_EQ(check_clip(*clip), std::nullopt) << id;
        // No built-in clip scales a part; the factors are exactly 1, so they can be compared
        // without a tolerance.
        for (const ClipKey& k : clip->keys) EXPECT_EQ(k.scale, (std::array<float, 3>{1, 1, 1}));
    }
    EXPECT_EQ(emote_label("dance2"), "Spin");
    for (const char* none : {"seated", "slam", "swim", "Wave", "dance4", ""}) {
        EXPECT_FALSE(emote_label(none)) << none;
    }
    for (const char* none : {"Wave", "dance4", ""}) EXPECT_FALSE(emote_clip(none)) << none;
    EXPECT_TRUE(movement_clip("climb"));
    EXPECT_FALSE(movement_clip("wave"));
}

TEST(BuiltinClips, TheStockLibrarysHeldItemClipsPassTheCheckToo) {
    const auto& library = dravo::stock3d::stock3d_library();
    ASSERT_TRUE(library) << library.error();
    // The count is pinned so that a library that loads with clips missing does not pass merely
    // because the remaining ones are valid.
    ASSERT_EQ(library->clips.size(), 150u);
    for (const StockClip& clip : library->clips) {
        EXPECT_EQ(check_clip(clip), std::nullopt) << clip.id;
    }
}

TEST(BuiltinClips, LengthsPartsAndTimes) {
    // Each entry of `parts` is a run of neighbouring keys for one part and the length of that run,
    // in key order.
    struct Row {
        const char* id;
        float seconds;
        bool loop;
        std::vector<std::pair<ClipPart, int>> parts;
    };
    using P = ClipPart;
    const Row rows[] = {
        {"bow", 1.6f, false, {{P::body, 4}, {P::hand_r, 4}, {P::hand_l, 4}}},
        {"wave", 2, false, {{P::hand_r, 8}, {P::head, 4}}},
        {"cheer", 1.6f, false, {{P::hand_r, 4}, {P::hand_l, 4}, {P::root, 5}}},
        {"clap", 1.6f, false, {{P::hand_r, 10}, {P::hand_l, 10}}},
        {"laugh",
         1.8f,
         false,
         {{P::body, 4}, {P::head, 4}, {P::root, 9}, {P::hand_r, 4}, {P::hand_l, 4}}},
        {"point", 1.5f, false, {{P::hand_r, 4}, {P::body, 4}}},
        {"shrug", 1.2f, false, {{P::hand_r, 4}, {P::hand_l, 4}, {P::head, 4}}},
        {"salute", 1.5f, false, {{P::hand_r, 4}}},
        {"facepalm", 1.6f, false, {{P::hand_r, 4}, {P::head, 4}}},
        {"dance1", 1, true, {{P::root, 5}, {P::body, 3}, {P::hand_r, 3}, {P::hand_l, 3}}},
        {"dance2", 1.6f, true, {{P::root, 3}, {P::hand_r, 1}, {P::hand_l, 1}}},
        {"dance3",
         1.2f,
         true,
         {{P::root, 5},
          {P::body, 3},
          {P::hand_r, 5},
          {P::hand_l, 5},
          {P::foot_r, 3},
          {P::foot_l, 3}}},
        {"sit",
         1,
         true,
         {{P::root, 1}, {P::foot_r, 1}, {P::foot_l, 1}, {P::hand_r, 1}, {P::hand_l, 1}}},
        {"seated",
         1,
         true,
         {{P::root, 1}, {P::foot_r, 1}, {P::foot_l, 1}, {P::hand_r, 1}, {P::hand_l, 1}}},
        {"slam", 0.6f, false, {{P::hand_r, 5}, {P::hand_l, 5}, {P::body, 4}, {P::root, 4}}},
        {"raise", 0.7f, false, {{P::hand_r, 4}, {P::hand_l, 4}, {P::head, 3}, {P::root, 3}}},
        {"strike", 0.4f, false, {{P::hand_r, 4}, {P::body, 4}}},
        {"cast", 0.45f, false, {{P::hand_r, 4}, {P::body, 3}}},
        {"flinch",
         0.35f,
         false,
         {{P::body, 3}, {P::head, 3}, {P::root, 3}, {P::hand_r, 3}, {P::hand_l, 3}}},
        {"swim",
         1,
         true,
         {{P::body, 1}, {P::hand_r, 3}, {P::hand_l, 3}, {P::foot_r, 3}, {P::foot_l, 3}}},
        {"air",
         1,
         true,
         {{P::hand_r, 1},
          {P::hand_l, 1},
          {P::foot_r, 1},
          {P::foot_l, 1},
          {P::body, 1},
          {P::head, 1}}},
        {"glide",
         1,
         true,
         {{P::body, 1}, {P::hand_r, 1}, {P::hand_l, 1}, {P::foot_r, 1}, {P::foot_l, 1}}},
        {"climb", 0.8f, true, {{P::hand_r, 3}, {P::hand_l, 3}}},
        {"drive", 1, true, {{P::hand_r, 1}, {P::hand_l, 1}}},
    };
    for (const Row& row : rows) {
        const StockClip clip = *emote_clip(row.id);
        EXPECT_EQ(clip.seconds, row.seconds) << row.id;
        EXPECT_EQ(clip.loop, row.loop) << row.id;
        // Collapses the keys into runs: bow's 12 keys become body 4, right hand 4, left hand 4. A
        // part whose keys were split by another part's would yield two entries and fail, so this
        // checks the grouping as well as the totals.
        std::vector<std::pair<ClipPart, int>> parts;
        for (const ClipKey& k : clip.keys) {
            if (parts.empty() || parts.back().first != k.part) parts.emplace_back(k.part, 0);
            ++parts.back().second;
        }
        EXPECT_EQ(parts, row.parts) << row.id;
    }
    const StockClip clap = *emote_clip("clap");
    // The expected time is the next float above 0.35f, so a key time stored as plain 0.35f fails
    // here.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(clap.keys[2].t),
              std::bit_cast<std::uint32_t>(0.35000002f));
    EXPECT_EQ(clap.keys[2].pos[0], -0.42f);
    const StockClip laugh = *emote_clip("laugh");
    // Laugh starts with 4 body and 4 head keys, so index 8 is its first root key and 8 + 3 its
    // fourth. The expected time is again one float step above the short decimal, 0.45f.
    EXPECT_EQ(laugh.keys[8 + 3].t, 0.45000002f);
    const StockClip bow = *emote_clip("bow");
    // Bow's right hand starts at key 4 and its left hand at key 8. The sign bit is read directly
    // because -0 == 0 holds, so an equality check could not tell the two rests apart; the golden
    // text does differ between them.
    EXPECT_TRUE(std::signbit(bow.keys[8].pos[0])) << "the left hand's rest is at x -0";
    EXPECT_FALSE(std::signbit(bow.keys[4].pos[0]));
    const StockClip dance2 = *emote_clip("dance2");
    // Key 1 is the second of the three root keys, the half turn of the spin.
    EXPECT_EQ(dance2.keys[1].rot[1], 180);
    EXPECT_EQ(dance2.keys[1].ease, 0);
    EXPECT_EQ(emote_clip("slam")->keys[2].ease, 1);
}

// With no keys given the clip is still valid, which leaves the length as the only thing a case has
// to get wrong.
StockClip clip(float seconds, std::vector<ClipKey> keys = {}) {
    StockClip c;
    c.id = "test";
    c.seconds = seconds;
    c.keys = std::move(keys);
    return c;
}

// The defaults (no offset, no turn, scale 1) lie inside the checker's ranges, so a case fails only
// through the argument it changes.
ClipKey key(ClipPart part, float t, std::array<float, 3> pos = {}, std::array<float, 3> rot = {},
            std::array<float, 3> scale = {1, 1, 1}) {
    ClipKey k;
    k.part = part;
    k.t = t;
    k.pos = pos;
    k.rot = rot;
    k.scale = scale;
    return k;
}

TEST(CheckClip, FirstProblemOnly) {
    const std::string lasts = "an animation lasts more than 0 and at most 10 seconds";
    const std::string many = "an animation has at most 64 keys";
    using P = ClipPart;
    struct Case {
        const char* name;
        StockClip clip;
        std::optional<std::string> message;
    };
    // Bounds are inclusive, and several cases sit one float step beyond them: 10.000001f is the
    // next float above 10 and 1.0000001f the next above 1. NaN must be refused although it
    // compares false with both limits, and 1e-40f is subnormal yet still above 0. With 11 seconds
    // and 65 keys the length message wins, which fixes the order of the checks. The time message
    // quotes the clip's own length, as in 0..1.5.
    const Case cases[] = {
        {"ten seconds", clip(10), std::nullopt},
        {"just past ten", clip(10.000001f), lasts},
        {"zero", clip(0), lasts},
        {"negative", clip(-1), lasts},
        {"not a number", clip(NAN), lasts},
        {"infinite", clip(INFINITY), lasts},
        {"tiny", clip(1e-40f), std::nullopt},
        {"64 keys", clip(1, std::vector<ClipKey>(64, key(P::root, 0))), std::nullopt},
        {"65 keys", clip(1, std::vector<ClipKey>(65, key(P::root, 0))), many},
        {"11 seconds and 65 keys", clip(11, std::vector<ClipKey>(65, key(P::root, 0))), lasts},
        {"no keys", clip(1), std::nullopt},
        {"late key", clip(1.5f, {key(P::hand_r, 2)}), "a hand_r key's t is outside 0..1.5"},
        {"early key", clip(1, {key(P::hand_l, -0.1f)}), "a hand_l key's t is outside 0..1"},
        {"edges", clip(1, {key(P::root, 1, {1, -1, 1}, {720, -720, 0}, {0.5f, 1.5f, 1})}),
         std::nullopt},
        {"far", clip(1, {key(P::head, 0, {0, 1.0000001f, 0})}), "a head key's pos is outside ±1 m"},
        {"turned", clip(1, {key(P::root, 0, {}, {721, 0, 0})}),
         "a root key's rot is outside ±720 degrees"},
        {"squashed", clip(1, {key(P::foot_l, 0, {}, {}, {1, 0.49f, 1})}),
         "a foot_l key's scale is outside 0.5..1.5"},
        {"not a number pos", clip(1, {key(P::body, 0, {NAN, 0, 0})}),
         "a body key's pos is outside ±1 m"},
    };
    for (const Case& c : cases) EXPECT_EQ(check_clip(c.clip), c.message) << c.name;
}

TEST(BuiltinClips, Golden) {
    std::ostringstream out;
    for (const char* id : ids) {
        const StockClip c = *emote_clip(id);
        out << c.id << " " << bits(c.seconds) << (c.loop ? " loop" : " once") << "\n";
        for (const ClipKey& k : c.keys) {
            out << "  " << dravo::stock3d::clip_part_name(k.part) << " " << bits(k.t) << " e"
                << int(k.ease);
            // The order position, rotation, scale is part of the golden format.
            for (const auto* v : {&k.pos, &k.rot, &k.scale}) {
                out << " [" << bits((*v)[0]) << " " << bits((*v)[1]) << " " << bits((*v)[2]) << "]";
            }
            out << "\n";
        }
    }
    testing::expect_golden(out.str(), "clips.golden");
}

}  // namespace
}  // namespace morva::avatar
