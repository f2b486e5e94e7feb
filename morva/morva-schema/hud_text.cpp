#include "morva/morva-schema/hud_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/base/text.h"

namespace morva::schema {

std::string truncate_chars(std::string text, std::size_t n) {
    // Counting code points by their lead bytes keeps this total for any bytes.
    std::string_view kept = base::cut_at_char_limit(text, n);
    if (kept.size() == text.size()) return text;
    std::string out(base::cut_at_char_limit(text, n == 0 ? 0 : n - 1));
    out += "\xE2\x80\xA6";
    return out;
}

std::string counter_text(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (std::fabs(x) < 1e15 && std::trunc(x) == x) {
        return fmt::format("{}", static_cast<std::int64_t>(x));
    }
    return fmt::format("{:.1f}", x);
}

double toast_start(double queued, std::optional<double> three_ahead) {
    if (!three_ahead) return queued;
    const double freed = *three_ahead + toast_seconds;
    return std::isnan(freed) ? queued : std::max(queued, freed);
}

std::vector<double> toast_start_times(std::span<const QueuedToast> toasts) {
    std::vector<double> starts;
    starts.reserve(toasts.size());
    for (std::size_t i = 0; i < toasts.size(); ++i) {
        const auto ahead =
            i < toast_slots ? std::nullopt : std::optional<double>(starts[i - toast_slots]);
        starts.push_back(toast_start(toasts[i].queued_at, ahead));
    }
    return starts;
}

std::expected<HudBar, std::string> hud_bar_entry(std::string id, std::string label, double value,
                                                 double max, Rgb color, std::string icon) {
    constexpr double largest_f32 = 3.4028234663852886e38;
    if (!(max > 0.0) || !std::isfinite(max) || max > largest_f32) {
        return std::unexpected(std::string("max must be a positive number"));
    }
    if (!std::isfinite(value)) return std::unexpected(std::string("value must be a number"));
    if (value < 0.0) value = 0.0;
    if (value > max) value = max;
    return HudBar{std::move(id),           truncate_chars(std::move(label), 24),
                  std::move(icon),         static_cast<float>(value),
                  static_cast<float>(max), color};
}

}  // namespace morva::schema
