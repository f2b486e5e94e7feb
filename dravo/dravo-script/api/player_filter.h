#pragma once
// What players type, filtered: the word filter that masks the texts clients send, the records
// of chat texts whose masking changed them, and the lookups that give a text the game wrote
// back in another form where it holds a player's masked text.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-schema/value.h"

namespace dravo::script {

struct ScriptHost;

/// Masks words in a text: every character of a hit becomes "*". Level 1 (strict) uses every
/// tier of the filter, level 0 (standard) only the entries marked for all chat.
class WordFilter {
  public:
    virtual ~WordFilter() = default;
    /// The text with the hits of `level` masked.
    virtual std::string mask(std::string_view text, int level) const = 0;
};

/// The filter of a new state: it masks nothing.
class EmptyWordFilter final : public WordFilter {
  public:
    std::string mask(std::string_view text, int) const override { return std::string(text); }
};

/// One string a player sent, as typed and masked at the two levels (same character count).
struct PlayerTextRecord {
    std::string typed;
    std::string strict;
    std::string standard;
};

/// At most this many records are kept per player, the newest.
inline constexpr std::size_t k_player_text_records = 4;

/// The text part of a script state.
struct PlayerTexts {
    std::shared_ptr<const WordFilter> word_filter = std::make_shared<EmptyWordFilter>();
    std::map<std::uint32_t, std::deque<PlayerTextRecord>> records;
};

/// Appends a record for the player, keeping the newest four.
void append_player_text(PlayerTexts& texts, std::uint32_t player, PlayerTextRecord record);

/// Masks every text of a client's event values (inside lists too) at the strict level; for
/// the event "ChatSay" each text the masking changed is recorded for the sender.
void mask_client_texts(PlayerTexts& texts, std::uint32_t sender, std::string_view event,
                       morva::schema::ValueList& values);

/// Replaces the state's word filter.
void set_word_filter(ScriptHost& host, std::shared_ptr<const WordFilter> filter);

/// The text, or where one of the player's records (newest first) holds it in its strict form,
/// the same characters of the standard form; with `show_as_written` set the text unchanged.
std::string player_text_for_viewer(const ScriptHost& host, std::uint32_t player,
                                   std::string_view text, bool show_as_written);

/// The text as the player typed it, when it is exactly the strict form of one of the player's
/// records (newest first); otherwise the text unchanged. A part of a record never matches, so
/// a run of "*" cannot fetch what a player typed.
std::string player_text_as_typed(const ScriptHost& host, std::uint32_t player,
                                 std::string_view text);

}  // namespace dravo::script
