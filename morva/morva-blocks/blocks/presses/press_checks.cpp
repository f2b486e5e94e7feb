#include "morva/morva-blocks/blocks/presses/press_checks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

// The weapons block's `as_items` setting.
constexpr std::size_t as_items_at = 20;

}  // namespace

void check_primary_press(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                         dravo::package::Issues&, dravo::package::Issues& warnings) {
    const BlockConfig* weapons = find_config(configs, "weapons");
    std::vector<std::string_view> pressed;
    // With `as_items` on, the inventory's primary press is the weapon's own press.
    if (find_config(configs, "inventory") &&
        (!weapons || !bool_of(setting_at(*weapons, as_items_at))))
        pressed.push_back("inventory");
    if (find_config(configs, "tagger")) pressed.push_back("tagger");
    if (weapons) pressed.push_back("weapons");
    if (pressed.size() < 2) return;
    warnings.push_back(
        {fmt::format("{}: blocks.{}", dravo::package::manifest_name, pressed.front()),
         fmt::format("{} all fire on a primary press; a press gives each block's events",
                     fmt::join(pressed, " and "))});
}

}  // namespace morva::blocks
