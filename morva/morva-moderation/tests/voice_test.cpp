/*
 * Checks the voice chat rules with tables and worked numbers. Chat text goes through
 * parse_voice_command and the resulting command through apply_voice_rules, which answers with a
 * new state and a reply. Separate tests decode audio frames with check_voice_frame, and place
 * players to see who hears whom and how loudly. The tests share no state; the gain tests build
 * their players with one helper and compare gains as the rounded bytes that are relayed.
 */
#include "morva/morva-moderation/voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace morva::moderation {
namespace {

using Kind = VoiceCommand::Kind;

// Three outcomes are kept apart: a command, the usage text for a known command word with wrong
// arguments, and nullopt for text that is no voice command. "/voiced on" gives nullopt because the
// whole first word must match. Case is ignored in command words, but a player name keeps its own,
// so "Ann" stays "Ann".
TEST(VoiceCommands, ParseTable) {
    const std::string usage(voice_usage);
    struct Case {
        std::string text;
        std::optional<std::variant<VoiceCommand, std::string>> expected;
    } cases[] = {
        {"/voice on", VoiceCommand{Kind::On, {}}},
        {"  /VOICE   Friends ", VoiceCommand{Kind::Friends, {}}},
        {"/voice everyone", VoiceCommand{Kind::Everyone, {}}},
        {"/Mute Ann", VoiceCommand{Kind::Mute, "Ann"}},
        {"/unmute bob", VoiceCommand{Kind::Unmute, "bob"}},
        {"/voice", usage},
        {"/voice on off", usage},
        {"/voice loud", usage},
        {"/mute", usage},
        {"/mute a b", usage},
        {"/voiced on", std::nullopt},
        {"hello", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_voice_command(c.text), c.expected) << c.text;
}

// A state's braces hold the on flag, the mode (0 everyone, 1 friends) and the muted players. The
// target is the player already found for the typed name; when it is empty, mute changes nothing
// and the reply names the missing player. Unmuting drops every copy of the number, so {7, 8, 7}
// becomes {8}, and it succeeds even when the player was not muted.
TEST(VoiceCommands, RulesTable) {
    const VoiceState off_everyone{false, 0, {}};
    struct Case {
        VoiceState state;
        VoiceCommand command;
        bool available;
        std::optional<std::uint32_t> target;
        VoiceState after;
        std::string reply;
    } cases[] = {
        {off_everyone, {Kind::On, {}}, false, {}, off_everyone, "voice is off on this server"},
        {off_everyone, {Kind::On, {}}, true, {}, {true, 0, {}}, "voice is on: hold V to talk"},
        {{false, 1, {}},
         {Kind::On, {}},
         true,
         {},
         {true, 1, {}},
         "voice is on for friends: hold V to talk (/voice everyone to widen it)"},
        {{true, 0, {}}, {Kind::Off, {}}, true, {}, off_everyone, "voice is off"},
        {{false, 1, {}},
         {Kind::Everyone, {}},
         true,
         {},
         off_everyone,
         "you hear and are heard by everyone nearby"},
        {off_everyone,
         {Kind::Friends, {}},
         true,
         {},
         {false, 1, {}},
         "you hear and are heard by friends only"},
        {{false, 0, {7}}, {Kind::Mute, "Ann"}, true, 7, {false, 0, {7}}, "muted Ann"},
        {{false, 0, {7, 8, 7}}, {Kind::Unmute, "Ann"}, true, 7, {false, 0, {8}}, "unmuted Ann"},
        {off_everyone, {Kind::Unmute, "Ann"}, true, 7, off_everyone, "unmuted Ann"},
        {off_everyone, {Kind::Mute, "Zed"}, true, {}, off_everyone, "no player called Zed"},
    };
    for (const Case& c : cases) {
        const VoiceOutcome out = apply_voice_rules(c.state, c.command, c.available, c.target);
        EXPECT_EQ(out.state, c.after) << c.reply;
        EXPECT_EQ(out.reply, c.reply);
    }
}

TEST(VoiceFrames, OnlyWellFormedFramesDecode) {
    // A frame is exactly 164 bytes: four of header, then packed 4-bit codes. Byte 0 sets the
    // starting sample to 16, and the low half of each data byte is decoded first, so 0x07 means
    // code 7, then code 0.
    std::vector<std::uint8_t> frame(164, 0);
    frame[0] = 0x10;
    frame[4] = 0x07;  // +7 then +0 codes
    const auto samples = check_voice_frame(frame);
    ASSERT_TRUE(samples);
    // step 7: code 7 adds 7/8 + 7 + 3 + 1 = 11 to the starting 16; code 0 adds step 16/8 = 2.
    EXPECT_EQ((*samples)[0], 27);
    EXPECT_EQ((*samples)[1], 29);
    auto bad = frame;
    // Byte 2 is the index into the 89-entry step table, so 88 is the last valid value.
    bad[2] = 89;
    EXPECT_FALSE(check_voice_frame(bad));
    bad = frame;
    // Byte 3 must be zero.
    bad[3] = 1;
    EXPECT_FALSE(check_voice_frame(bad));
    EXPECT_FALSE(check_voice_frame(std::vector<std::uint8_t>(163, 0)));
    EXPECT_FALSE(check_voice_frame(std::vector<std::uint8_t>(165, 0)));
}

// The relayed bytes: round(clamp(gain, 0, 1) × 255), round(clamp(pan, -1, 1) × 127).
std::uint8_t gain_byte(float gain) {
    // Clamping comes before the cast so that a gain above 1 gives 255 instead of wrapping round;
    // lround then picks the nearest byte, as 63.75 becomes 64.
    return static_cast<std::uint8_t>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 255.0f));
}
std::int8_t pan_byte(float pan) {
    // Scaling by 127 keeps both sides symmetric: full left is -127, and -128 never occurs.
    return static_cast<std::int8_t>(std::lround(std::clamp(pan, -1.0f, 1.0f) * 127.0f));
}

VoiceListener at(std::uint32_t player, float x, float y, float z) {
    VoiceListener l;
    l.player = player;
    l.on = true;
    l.position = std::array<float, 3>{x, y, z};
    return l;
}

// Gain is full within 2 m, then falls as the square of 1 - (distance - 2) / 18 until 20 m. At 5 m
// that is (1 - 3/18)² × 255 = 177.08, sent as 177; at 3 m it is 227.45, sent as 227. The speaker
// stands at the origin, so a listener at x = -5 has it on the right.
TEST(VoiceGains, DistanceAndSideTable) {
    const VoiceListener speaker = at(1, 0, 0, 0);
    struct Case {
        VoiceListener listener;
        std::optional<std::pair<std::uint8_t, std::int8_t>> bytes;
    } cases[] = {
        {at(2, 0, 0, 1.5f), {{255, 0}}},      // ahead of the listener, within 2 m
        {at(2, 0, 0, 11), {{64, 0}}},         // (1 - 0.5)² × 255 rounds to 64
        {at(2, 0, 0, 20), {{0, 0}}},          // still heard at 20 m
        {at(2, 0, 0, 20.01f), std::nullopt},  // beyond
        {at(2, -5, 0, 0), {{177, 127}}},      // to the listener's right
        {at(2, 0, -3, 0), {{227, 0}}},        // straight above: no side
    };
    for (const Case& c : cases) {
        const auto gains = voice_gains(speaker, {c.listener});
        // Out of range means no entry at all, which differs from the entry with gain 0 expected at
        // exactly 20 m.
        if (!c.bytes) {
            EXPECT_TRUE(gains.empty());
            continue;
        }
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(gain_byte(gains[0].gain), c.bytes->first);
        EXPECT_EQ(pan_byte(gains[0].pan), c.bytes->second);
    }
    // A speaker without a position reaches nobody, even a listener 1 m away.
    VoiceListener no_place = speaker;
    no_place.position.reset();
    EXPECT_TRUE(voice_gains(no_place, {at(2, 0, 0, 1)}).empty());
}

// The first argument of can_hear is the listener, the second the speaker. Mutes hold player
// numbers, while blocks and friends hold account numbers, hence 1 in one list and 10 or 20 in the
// others. Each step edits the same two players, so the order of the lines matters.
TEST(VoiceGains, WhoHearsWhom) {
    VoiceListener a = at(1, 0, 0, 0);
    VoiceListener b = at(2, 1, 0, 0);
    a.account = 10;
    b.account = 20;
    EXPECT_TRUE(can_hear(b, a));
    b.muted = {1};
    EXPECT_FALSE(can_hear(b, a));
    EXPECT_TRUE(can_hear(a, b));  // muting is one-way
    b.muted.clear();
    a.blocked = {20};
    EXPECT_FALSE(can_hear(b, a));
    EXPECT_FALSE(can_hear(a, b));  // blocking works both ways
    a.blocked.clear();
    // One side in friends mode is enough to cut both directions while neither lists the other.
    a.mode = 1;
    EXPECT_FALSE(can_hear(b, a));
    EXPECT_FALSE(can_hear(a, b));
    // Only b lists a as a friend, yet a, who is in friends mode, now hears b: an entry on one side
    // is enough.
    b.friends = {10};
    EXPECT_TRUE(can_hear(a, b));
    b.on = false;
    EXPECT_FALSE(can_hear(a, b));
}

}  // namespace
}  // namespace morva::moderation
