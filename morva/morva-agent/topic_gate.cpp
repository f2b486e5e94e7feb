/*
 * Judges a message by fixed word lists and phrases after lowercasing it and splitting it into
 * words. The order of the checks in is_off_topic carries the rule: attachments and game words
 * settle a text as on topic before small talk, single off-topic words and phrases are tried. A
 * text that matches nothing stays on topic.
 */
#include "morva/morva-agent/topic_gate.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <vector>

#include "lib/base/text.h"

namespace morva::agent {

namespace {

// Words are compared whole and in lower case, so entries must be lower case and other forms need
// their own entry, as with "coin" and "coins". The array size has to grow with the list.
constexpr std::array<std::string_view, 80> k_game_words = {
    "game",  "level",  "map",    "player", "players", "spawn",  "jump",       "enemy",    "enemies",
    "score", "team",   "block",  "blocks", "script",  "add",    "make",       "build",    "change",
    "move",  "colour", "color",  "bigger", "smaller", "faster", "slower",     "higher",   "lower",
    "sound", "light",  "sign",   "door",   "coin",    "coins",  "round",      "win",      "lose",
    "place", "put",    "remove", "delete", "set",     "fix",    "pad",        "platform", "wall",
    "floor", "ramp",   "tree",   "npc",    "rain",    "timer",  "goal",       "rule",     "rules",
    "speed", "camera", "world",  "scene",  "entity",  "health", "checkpoint", "puzzle",   "lava",
    "quiz",  "maze",   "race",   "boss",   "key",     "button", "trap",       "water",    "fire",
    "ice",   "bridge", "stairs", "tower",  "castle",  "island", "obstacle",   "pickup",
};

// The lone "s" is needed because an apostrophe splits words: "what's up" becomes "what", "s",
// "up".
constexpr std::array<std::string_view, 15> k_small_talk = {
    "s",   "u",   "hi",   "yo",   "up",    "hey",   "sup",   "you",
    "how", "are", "hiya", "what", "hello", "whats", "there",
};

// One of these is enough, but only when no game word is present: "make a joke sign" stays on topic
// through "make" and "sign".
constexpr std::array<std::string_view, 4> k_off_words = {"homework", "essay", "joke", "jokes"};

bool listed(std::span<const std::string_view> table, std::string_view word) {
    return std::find(table.begin(), table.end(), word) != table.end();
}

// Works on Unicode properties, so letters and digits of other scripts form words too.
bool alphanumeric(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) return true;
    const auto type = u_charType(code);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::vector<std::string> words_of(std::string_view text) {
    std::string lowered;
    // The root locale keeps lowercasing the same on each machine; under a Turkish locale, for
    // instance, "I" would not become "i".
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lowered);
    std::vector<std::string> words;
    std::string word;
    std::size_t pos = 0;
    while (pos < lowered.size()) {
        const std::size_t start = pos;
        // decode_utf8 moves pos past the character, so the bytes from start to pos are that whole
        // character.
        const char32_t c = base::decode_utf8(lowered, pos);
        if (alphanumeric(c)) {
            word.append(lowered, start, pos - start);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word.
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

template <std::size_t N>
bool has_run(std::span<const std::string> words, const std::array<std::string_view, N>& run) {
    return contains_word_run(words, run);
}

}  // namespace

// Slides the run along the words one position at a time. An empty run matches any list.
bool contains_word_run(std::span<const std::string> words, std::span<const std::string_view> run) {
    if (words.size() < run.size()) return false;
    for (std::size_t i = 0; i + run.size() <= words.size(); ++i) {
        if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) {
            return true;
        }
    }
    return false;
}

bool is_off_topic(std::string_view text, bool has_attachments) {
    if (has_attachments) return false;
    const std::vector<std::string> words = words_of(text);
    // Text with only punctuation or symbols has no words. Without this return, all_of below would
    // be true for the empty list and call it small talk.
    if (words.empty()) return false;
    for (const std::string& word : words) {
        if (listed(k_game_words, word)) return false;
    }
    if (std::all_of(words.begin(), words.end(),
                    [](const std::string& w) { return listed(k_small_talk, w); })) {
        return true;
    }
    for (const std::string& word : words) {
        if (listed(k_off_words, word)) return true;
    }
    const std::span<const std::string> all(words);
    using R2 = std::array<std::string_view, 2>;
    using R4 = std::array<std::string_view, 4>;
    if (words.size() >= 4 && (has_run(all, R4{"how", "old", "are", "you"}) ||
                              has_run(all, R4{"how", "old", "am", "i"}))) {
        return true;
    }
    if (words.size() >= 2 &&
        (has_run(all, R2{"your", "phone"}) || has_run(all, R2{"your", "address"}))) {
        return true;
    }
    if (words.size() >= 4 && has_run(all, R4{"where", "do", "you", "live"})) return true;
    return has_run(all, R2{"phone", "number"});
}

}  // namespace morva::agent
