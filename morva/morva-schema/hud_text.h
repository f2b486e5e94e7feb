#pragma once
// Small helpers of the HUD state: texts cut to a number of characters with an ellipsis, the
// text of a counter's number, the schedule of queued toasts and the checked making of one bar.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::schema {

/// One bar of the HUD.
struct HudBar {
    std::string id;
    /// At most 24 characters.
    std::string label;
    std::string icon;
    /// From 0 to max.
    float value = 0.0f;
    /// Greater than 0.
    float max = 1.0f;
    Rgb color;
};

/// A queued toast as the schedule reads it.
struct QueuedToast {
    std::string text;
    std::string icon;
    /// When it was queued (s).
    double queued_at = 0.0;
};

/// How many toasts show at once, and for how long each shows (s).
inline constexpr std::size_t toast_slots = 3;
inline constexpr double toast_seconds = 3.0;

/// The text unchanged when it has at most n characters; otherwise its first n - 1 characters
/// and "…" (n characters in all). n is at least 2.
std::string truncate_chars(std::string text, std::size_t n);

/// A whole number below 1e15 in size as a plain integer ("12", "0" also for -0); anything else
/// with one digit after the point, ties to even ("12.5"); "NaN", "inf", "-inf".
std::string counter_text(double x);

/// When a toast queued at `queued` (s) starts showing: at once while fewer than three toasts
/// are ahead of it, else when the toast three places ahead, which starts at `three_ahead`, is
/// over (a NaN end holds nothing back).
double toast_start(double queued, std::optional<double> three_ahead);

/// The start time of each toast, in queue order: at most three show at a time, each for 3 s.
std::vector<double> toast_start_times(std::span<const QueuedToast> toasts);

/// One checked bar: max positive, finite and within the 32-bit range ("max must be a positive
/// number"), then value finite ("value must be a number"); the label is cut to 24 characters
/// and the value clamped to 0..max.
std::expected<HudBar, std::string> hud_bar_entry(std::string id, std::string label, double value,
                                                 double max, Rgb color, std::string icon);

}  // namespace morva::schema
