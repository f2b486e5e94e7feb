// The leaf checks of images, sounds and quick-use slots.

#include <fmt/format.h>

#include <array>

#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/package/validate_text.h"

namespace morva::world::package {

std::optional<std::string> check_image_size(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t max_side = 2048;
    if (width >= 1 && width <= max_side && height >= 1 && height <= max_side) return std::nullopt;
    return fmt::format("{}x{} pixels; at most {}x{}", width, height, max_side, max_side);
}

std::optional<std::string> check_sample_rate(std::uint32_t rate) {
    constexpr std::uint32_t lowest = 8000;
    constexpr std::uint32_t highest = 192000;
    if (rate >= lowest && rate <= highest) return std::nullopt;
    return fmt::format("{} Hz; a sound's sample rate must be {} to {} Hz", rate, lowest, highest);
}

std::optional<std::string_view> sound_name(std::string_view path) {
    constexpr std::string_view folder = "sounds/";
    constexpr std::string_view extension = ".ogg";
    if (!path.starts_with(folder) || !path.ends_with(extension)) return std::nullopt;
    if (path.size() < folder.size() + extension.size()) return std::nullopt;
    const std::string_view name =
        path.substr(folder.size(), path.size() - folder.size() - extension.size());
    if (!is_plain_name(name, 1, 32, true, "_")) return std::nullopt;
    return name;
}

std::optional<Issue> check_quick_use_off(std::span<const std::string> names) {
    static constexpr std::array<std::string_view, 6> slots{"left_1",  "left_2",  "left_3",
                                                           "right_1", "right_2", "right_3"};
    for (const std::string& name : names) {
        if (std::find(slots.begin(), slots.end(), name) != slots.end()) continue;
        return Issue{
            "tovlen.toml: controls.quick_use_off",
            fmt::format("\"{}\" is not a slot; slots are left_1 to left_3 and right_1 to right_3",
                        name)};
    }
    return std::nullopt;
}

}  // namespace morva::world::package
