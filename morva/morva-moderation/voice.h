#pragma once
// Proximity voice chat: the players' voice commands and what they do to a player's voice
// state, the check of one compressed voice frame, and who hears a speaker, how loud and from
// which side. The server never mixes audio: it checks each frame and relays it unchanged.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morva::moderation {

/// A parsed voice command; `name` is the player named by `Mute` and `Unmute`, as typed.
struct VoiceCommand {
    enum class Kind : std::uint8_t { On, Off, Everyone, Friends, Mute, Unmute };
    Kind kind = Kind::On;
    std::string name;
    bool operator==(const VoiceCommand&) const = default;
};

/// The answer to a voice command in another form.
inline constexpr std::string_view voice_usage =
    "usage: /voice on|off|everyone|friends, /mute <name>, /unmute <name>";

/// A voice command, the usage text (a text starting "/voice", "/mute" or "/unmute" in another
/// form), or nothing when the text is no voice command. Words split at white space; the
/// command word and the "/voice" argument are compared in ASCII lower case.
std::optional<std::variant<VoiceCommand, std::string>> parse_voice_command(std::string_view text);

/// One player's voice switches.
struct VoiceState {
    bool on = false;
    /// 0 everyone nearby, 1 friends only.
    std::uint8_t mode = 0;
    /// Player ids this player does not hear.
    std::vector<std::uint32_t> muted;
    bool operator==(const VoiceState&) const = default;
};

/// What a voice command leaves: the new state and the reply for the player.
struct VoiceOutcome {
    VoiceState state;
    std::string reply;
};

/// Applies `command` to `state`; `target` is the player id found for a mute command's name.
VoiceOutcome apply_voice_rules(VoiceState state, const VoiceCommand& command, bool available,
                               std::optional<std::uint32_t> target);

/// The samples of one frame (exactly 164 bytes: a little-endian 16-bit starting sample, a step
/// index below 89, a zero byte, 160 bytes of 4-bit IMA ADPCM codes, low nibble first), or
/// nothing for a malformed frame.
std::optional<std::array<std::int16_t, 320>> check_voice_frame(
    const std::vector<std::uint8_t>& frame);

/// One joined player as the voice relay sees it.
struct VoiceListener {
    std::uint32_t player = 0;
    std::optional<std::int64_t> account;
    std::vector<std::int64_t> friends;
    /// Ascending.
    std::vector<std::int64_t> blocked;
    std::vector<std::uint32_t> muted;
    /// Where the player hears from (m); none without a character.
    std::optional<std::array<float, 3>> position;
    /// View heading (rad); 0 looks along -Z.
    float yaw = 0;
    bool on = false;
    /// 0 everyone nearby, 1 friends only.
    std::uint8_t mode = 0;
};

/// Whether `listener` may hear `speaker`: both on, not muted by the listener, no block either
/// way, and in friends-only mode a friendship either way.
bool can_hear(const VoiceListener& listener, const VoiceListener& speaker);

/// How one listener hears a speaker: gain 0 to 1, pan -1 (left) to 1 (right).
struct VoiceGain {
    std::uint32_t player = 0;
    float gain = 0;
    float pan = 0;
    bool operator==(const VoiceGain&) const = default;
};

/// Every listener of `others` that may hear the speaker and stands within 20 m of it, in the
/// given order; full volume up to 2 m, silent at 20 m. Nothing when the speaker has no position.
std::vector<VoiceGain> voice_gains(const VoiceListener& speaker,
                                   const std::vector<VoiceListener>& others);

}  // namespace morva::moderation
