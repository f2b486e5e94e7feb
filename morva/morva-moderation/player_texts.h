#pragma once
// The book of what players typed: every string a client's remote event carries is masked with
// every tier before a script sees it, and a player's last masked chat texts are kept in their
// three forms so that a chat line can be shown to each viewer in the form that fits, and logged
// as typed.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "morva/morva-moderation/word_filter.h"
#include "morva/morva-schema/value.h"

namespace morva::moderation {

/// One text in its three forms, of equal length in characters.
struct PlayerText {
    /// As the player sent it.
    std::string typed;
    /// Every tier masked.
    std::string strict;
    /// Strong and Severe masked.
    std::string standard;
};

/// The most masked chat texts kept per player.
inline constexpr std::size_t player_text_depth = 4;

/// Per player script id, the last masked chat texts, oldest first.
using PlayerTextBook = std::map<std::uint32_t, std::deque<PlayerText>>;

/// `args` with every string (also inside lists, at any depth) replaced by its strict form; for
/// "ChatSay" each string the filter changed is recorded for `player`.
schema::ValueList mask_event_args(const WordFilter& filter, PlayerTextBook& book,
                                  std::uint32_t player, std::string_view event_name,
                                  schema::ValueList args);

/// The form of `text` (written by `player`) that a viewer sees: the standard form of a recorded
/// text for a standard viewer, else `text` unchanged.
std::string text_for_viewer(const PlayerTextBook& book, std::uint32_t player, std::string_view text,
                            bool strict_viewer);

/// What `player` typed for `text`, or `text` unchanged when it is not recorded.
std::string typed_text(const PlayerTextBook& book, std::uint32_t player, std::string_view text);

/// Forgets a leaving player's texts.
void forget_player_texts(PlayerTextBook& book, std::uint32_t player);

}  // namespace morva::moderation
