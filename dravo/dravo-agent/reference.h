#pragma once
// The scripting reference the agent reads: a table of topics (name and Markdown document), an
// index of every document and of its level-2 and level-3 sections under slugged keys
// ("ui.menus"), and the lookup that answers a topic's text or the list of keys.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace dravo::agent {

/// One topic: its name and its Markdown document.
using ReferenceTopic = std::pair<std::string_view, std::string_view>;

/// The reference's topics in list order.
std::span<const ReferenceTopic> reference_topics();

/// Lower case, a-z and 0-9 kept, every other run one "-" (never first), no "-" at the end.
std::string reference_slug(std::string_view text);

/// The text of `topic` (trimmed, lower-cased, slugged on each side of its first ".") in
/// `topics`; without a topic the list of keys; an unknown key "No topic \"{}\". " and the list.
std::string reference_lookup(std::span<const ReferenceTopic> topics,
                             std::optional<std::string_view> topic);

/// `reference_lookup` over `reference_topics()`.
std::string api_reference_text(std::optional<std::string_view> topic);

/// The studio world's live script errors as the agent reads them.
std::string script_errors_report(std::span<const std::string> lines);

/// The chat's status after a run that left errors: "Still broken after this run: {first line}"
/// with " (and {} more)" for further errors; none without errors.
std::optional<std::string> still_broken_line(std::span<const std::string> lines);

}  // namespace dravo::agent
