/*
 * Parses voice commands, applies them to a player's switches, decodes voice frames and works out
 * who hears a speaker. A command goes through `parse_voice_command` and then `apply_voice_rules`;
 * between the two the caller has to turn the typed name into a player id. `voice_gains` passes
 * each positioned listener through `can_hear` before it works out loudness and side. No state is
 * kept between calls: switches are handed in and returned, and each frame carries its own decoder
 * start.
 */
#include "morva/morva-moderation/voice.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-moderation/text_words.h"

namespace morva::moderation {
namespace {

bool in_list(const std::vector<std::int64_t>& list, std::optional<std::int64_t> account) {
    // A player without an account matches no list, so is neither blocked nor a friend.
    return account && std::find(list.begin(), list.end(), *account) != list.end();
}

// IMA ADPCM step sizes, each roughly a tenth above the one before; valid indices are 0 to 88.
constexpr std::array<std::int32_t, 89> step_table{
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a code's low three bits: small codes shrink the step by one place, large ones grow it
// by up to eight.
constexpr std::array<std::int32_t, 8> index_adjust{-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

std::optional<std::variant<VoiceCommand, std::string>> parse_voice_command(std::string_view text) {
    const auto words = split_words(text);
    if (words.empty()) return std::nullopt;
    const std::string first = ascii_lower(words[0]);
    using Kind = VoiceCommand::Kind;
    const std::string usage(voice_usage);
    if (first == "/voice") {
        // Exactly one argument is taken, so a name containing white space gets the usage text.
        if (words.size() != 2) return usage;
        const std::string word = ascii_lower(words[1]);
        if (word == "on") return VoiceCommand{Kind::On, {}};
        if (word == "off") return VoiceCommand{Kind::Off, {}};
        if (word == "everyone") return VoiceCommand{Kind::Everyone, {}};
        if (word == "friends") return VoiceCommand{Kind::Friends, {}};
        return usage;
    }
    if (first == "/mute" || first == "/unmute") {
        if (words.size() != 2) return usage;
        return VoiceCommand{first == "/mute" ? Kind::Mute : Kind::Unmute, std::string(words[1])};
    }
    // The whole first word is compared, so "/voiced" ends up here and not at the usage text.
    return std::nullopt;
}

VoiceOutcome apply_voice_rules(VoiceState state, const VoiceCommand& command, bool available,
                               std::optional<std::uint32_t> target) {
    using Kind = VoiceCommand::Kind;
    if (!available) return {std::move(state), "voice is off on this server"};
    switch (command.kind) {
        case Kind::On:
            state.on = true;
            return {std::move(state),
                    state.mode == 1
                        ? "voice is on for friends: hold V to talk (/voice everyone to widen it)"
                        : "voice is on: hold V to talk"};
        case Kind::Off:
            state.on = false;
            return {std::move(state), "voice is off"};
        case Kind::Everyone:
            state.mode = 0;
            return {std::move(state), "you hear and are heard by everyone nearby"};
        case Kind::Friends:
            state.mode = 1;
            return {std::move(state), "you hear and are heard by friends only"};
        case Kind::Mute:
        case Kind::Unmute:
            break;
    }
    // Only the two mute commands get this far; the others have returned and need no target.
    if (!target) return {std::move(state), "no player called " + command.name};
    auto& muted = state.muted;
    if (command.kind == Kind::Mute) {
        // Keeps each id in the list once, however often the mute is repeated.
        if (std::find(muted.begin(), muted.end(), *target) == muted.end()) muted.push_back(*target);
        return {std::move(state), "muted " + command.name};
    }
    muted.erase(std::remove(muted.begin(), muted.end(), *target), muted.end());
    return {std::move(state), "unmuted " + command.name};
}

std::optional<std::array<std::int16_t, 320>> check_voice_frame(
    const std::vector<std::uint8_t>& frame) {
    // 160 code bytes of two codes each fill the 320 samples exactly, and an index below 89 keeps
    // the first table lookup in range.
    if (frame.size() != 164 || frame[2] >= 89 || frame[3] != 0) return std::nullopt;
    std::array<std::int16_t, 320> samples{};
    // The cast restores the sign: bytes FF FF mean -1, not 65535. This start value is not itself
    // output as a sample.
    std::int32_t predictor = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
    std::int32_t index = frame[2];
    std::size_t out = 0;
    for (std::size_t i = 4; i < frame.size(); ++i) {
        for (const int code : {frame[i] & 0x0F, frame[i] >> 4}) {
            const std::int32_t step = step_table[static_cast<std::size_t>(index)];
            // Adds the step's eighth, whole, half and quarter as the code bits ask. With index 0
            // (step 7) and code 7 that is 0 + 7 + 3 + 1 = 11, and the index then moves to 8 (step
            // 16).
            std::int32_t diff = step >> 3;
            if (code & 4) diff += step;
            if (code & 2) diff += step >> 1;
            if (code & 1) diff += step >> 2;
            predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
            samples[out++] = static_cast<std::int16_t>(predictor);
            // Without the clamp the next lookup could run off either end of the table.
            index = std::clamp(index + index_adjust[static_cast<std::size_t>(code & 7)], 0, 88);
        }
    }
    return samples;
}

bool can_hear(const VoiceListener& listener, const VoiceListener& speaker) {
    if (listener.player == speaker.player || !listener.on || !speaker.on) return false;
    if (std::find(listener.muted.begin(), listener.muted.end(), speaker.player) !=
        listener.muted.end()) {
        return false;
    }
    // A block on either side silences both directions, whereas a mute affects only what its owner
    // hears.
    if (in_list(listener.blocked, speaker.account) || in_list(speaker.blocked, listener.account)) {
        return false;
    }
    // One side in friends mode is enough to require friendship, and then two players without
    // accounts never hear each other.
    if (listener.mode == 0 && speaker.mode == 0) return true;
    return listener.account && speaker.account &&
           (in_list(listener.friends, speaker.account) ||
            in_list(speaker.friends, listener.account));
}

std::vector<VoiceGain> voice_gains(const VoiceListener& speaker,
                                   const std::vector<VoiceListener>& others) {
    std::vector<VoiceGain> out;
    if (!speaker.position) return out;
    const auto& s = *speaker.position;
    for (const VoiceListener& listener : others) {
        if (!listener.position || !can_hear(listener, speaker)) continue;
        const auto& l = *listener.position;
        const double dx = double(s[0]) - l[0];
        const double dy = double(s[1]) - l[1];
        const double dz = double(s[2]) - l[2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Written as a negation so that a NaN distance is skipped too.
        if (!(d <= 20.0)) continue;
        // Squared below for the gain: at 11 m the fade is 0.5 and the gain 0.25.
        const double fade = 1.0 - std::clamp((d - 2.0) / 18.0, 0.0, 1.0);
        const double h = std::sqrt(dx * dx + dz * dz);
        double pan = 0;
        // A speaker almost straight above or below has no side; pan stays 0 and the division by a
        // tiny `h` is avoided.
        if (h > 0.01) {
            // Projects the horizontal direction onto the listener's right: at yaw 0, a speaker 3 m
            // along +X gives 3 / 3 = 1.
            pan = (dx * std::cos(double(listener.yaw)) - dz * std::sin(double(listener.yaw))) / h;
            if (!std::isfinite(pan)) pan = 0;
        }
        out.push_back({listener.player, static_cast<float>(fade * fade), static_cast<float>(pan)});
    }
    return out;
}

}  // namespace morva::moderation
