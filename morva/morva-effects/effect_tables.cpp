/*
 * Looks names up in the fixed tables, lists them as text and turns a wanted burst size into a
 * scale. Both lookups and both listings share one template each, handed a small function that
 * takes the name from a row.
 */
#include "morva/morva-effects/effect_tables.h"

#include <algorithm>
#include <cmath>

namespace morva::effects {
namespace {

// The first equal row wins. Narrowing the index to a byte loses nothing for tables of 15 and 40
// rows.
template <typename Rows, typename Name>
std::optional<std::uint8_t> index_of(const Rows& rows, std::string_view name, Name of) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (of(rows[i]) == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

template <typename Rows, typename Name>
std::string joined(const Rows& rows, Name of) {
    std::string out;
    for (const auto& row : rows) {
        if (!out.empty()) out += ", ";
        out += of(row);
    }
    return out;
}

constexpr auto row_name = [](const PresetRow& row) { return row.name; };
constexpr auto same = [](std::string_view name) { return name; };

}  // namespace

std::optional<std::uint8_t> preset_by_name(std::string_view name) {
    return index_of(preset_rows, name, row_name);
}

std::optional<std::uint8_t> stock_sound_by_name(std::string_view name) {
    return index_of(stock_sound_names, name, same);
}

std::string preset_names_text() { return joined(preset_rows, row_name); }

std::string stock_sound_names_text() { return joined(stock_sound_names, same); }

std::uint32_t preset_particles(std::uint8_t preset) {
    return preset < preset_count ? preset_rows[preset].particles : 0;
}

float burst_scale_for(std::uint8_t preset, float size) {
    if (preset >= preset_count) return 1.0f;
    const std::optional<float> reference = preset_rows[preset].reference_size;
    if (!reference || !std::isfinite(size) || !(size > 0.0f)) return 1.0f;
    // A ring of 24 m has a reference size of 3 m, so 24 / 3 = 8 and 8 ^ (2/3) = 4.
    return std::clamp(std::pow(size / *reference, 0.6666667f), 0.1f, 10.0f);
}

}  // namespace morva::effects
