/*
 * Looks up rig parts and eases by searching the header's name lists, where a name's position is
 * its value, and turns a part back into its name.
 */
#include "dravo/dravo-stock3d/clip_names.h"

namespace dravo::stock3d {

std::optional<ClipPart> clip_part_from_name(std::string_view name) {
    for (std::size_t i = 0; i < clip_part_names.size(); ++i) {
        if (clip_part_names[i] == name) return static_cast<ClipPart>(i);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> ease_from_name(std::string_view name) {
    for (std::size_t i = 0; i < ease_names.size(); ++i) {
        if (ease_names[i] == name) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::string_view clip_part_name(ClipPart part) {
    const auto i = static_cast<std::size_t>(part);
    // A value past the list gives the last name, "foot_l".
    return i < clip_part_names.size() ? clip_part_names[i] : clip_part_names.back();
}

}  // namespace dravo::stock3d
