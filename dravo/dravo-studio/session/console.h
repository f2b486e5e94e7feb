#pragma once
// Console forwarding: the room's new console lines go to the editors as `Console` answers, at
// most 50 in a one-second window; the rest are counted and reported once, as
// "({} console lines dropped)", first thing in the next window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dravo/dravo-studio/session/session.h"

namespace dravo::studio {

/// Lines forwarded in one window.
inline constexpr std::uint32_t console_window_lines = 50;
/// The length of a window.
inline constexpr std::chrono::seconds console_window{1};

/// The lines that arrived since the last call; none with no editors (nothing is counted then)
/// or when nothing goes out.
std::optional<StudioUpdate> forward_console_lines(StudioSession& session,
                                                  std::span<const std::string> lines, Instant now);

}  // namespace dravo::studio
