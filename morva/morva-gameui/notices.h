#pragma once
// The limits of toasts, banners and share moments before they are queued, the wording of a
// share moment's dare and its share card, and the trim of a player's navigation view.

#include <optional>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Most marks in a navigation view.
inline constexpr std::size_t nav_mark_limit = 128;
/// Most trail points in a navigation view.
inline constexpr std::size_t nav_path_limit = 64;
/// Longest mark or waypoint label and icon (bytes).
inline constexpr std::size_t nav_text_limit = 48;
/// Longest moment name (characters, after trimming).
inline constexpr std::size_t moment_name_limit = 32;
/// Longest time of a time moment (s).
inline constexpr std::uint32_t moment_time_limit = 86399;

/// Longest toast text, toast icon and banner text (bytes).
inline constexpr std::size_t notice_text_limit = 2048;

/// None, or the refusal of a notice text `label` ("the toast's text") of `bytes` bytes.
std::optional<std::string> notice_text_refusal(std::string_view label, std::size_t bytes);

/// None, or the refusal text of a toast, banner or share; other messages always pass.
std::optional<std::string> check_ui_message(const UiMessage& message);

/// The dare text of a moment ("I ran ... Can you beat my time?"), or the refusal text.
base::Result<std::string> share_text(const Moment& moment);

/// The share card of a dare: a confirm menu under the share card's menu id.
OpenMenu share_card(std::string_view dare, bool can_send);

/// The view with non-finite points dropped, at most 128 marks and 64 trail points, and labels
/// and icons cut to 48 bytes at a character boundary.
NavView trim_nav_view(NavView view);

}  // namespace morva::gameui
