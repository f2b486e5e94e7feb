#pragma once
// Names that people and games choose: their canonical form, the form shown to other players, and
// the check that a text does not pass for the bot tag "BOT" (also through lookalike letters,
// other scripts, spacing or punctuation). Pure functions; input that is not valid UTF-8 reads
// with each bad sequence as U+FFFD.

#include <string>
#include <string_view>

namespace morva::names {

/// The canonical form of a name: invisible characters removed, NFKC, trimmed of white space.
std::string normalize_name(std::string_view text);

/// The form of a name shown to others: `normalize_name` cut to at most 16 characters and
/// 32 bytes of UTF-8, trailing white space removed. Possibly empty.
std::string display_name(std::string_view text);

/// The cleaned player name that joins and fill bots show; the same as `display_name`.
inline std::string clean_player_name(std::string_view name) { return display_name(name); }

/// True when `text` spells the reserved bot tag BOT, also when disguised.
bool looks_like_bot_tag(std::string_view text);

}  // namespace morva::names
