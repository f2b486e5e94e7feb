#pragma once
// The on-topic gate: a fixed, cheap judgement that keeps the agent to building the game. A text
// is off topic when it is only small talk or plainly asks for something else (homework, jokes,
// personal details); any game word keeps it on topic.

#include <span>
#include <string>
#include <string_view>

namespace morva::agent {

/// Whether `text` is off topic; a message with attachments never is.
bool is_off_topic(std::string_view text, bool has_attachments);

/// Whether `words` holds the words of `run` one directly after another.
bool contains_word_run(std::span<const std::string> words, std::span<const std::string_view> run);

}  // namespace morva::agent
