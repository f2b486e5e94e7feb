/*
 * Answers settings queries from the world's build context, with shared defaults when there is
 * none, and turns refusal reasons into text and back through one name table.
 */
#include "morva/morva-blocks/blocks/build/live/build_settings.h"

#include <array>

namespace morva::blocks {

namespace {

constexpr std::size_t reason_count = 10;
// Kept in the order of the `RefusalReason` enumerators, because a reason's numeric value is its
// index here: `visitor` is 9 and finds the tenth name.
constexpr std::array<std::string_view, reason_count> reason_names = {
    "locked", "range", "plot", "surface", "blocked", "limit", "funds", "owner", "full", "visitor"};
static_assert(static_cast<std::size_t>(RefusalReason::visitor) + 1 == reason_count);

}  // namespace

const BuildSettings& build_settings(const world::World& world) {
    static const BuildSettings defaults;
    const BuildContext* c = build_context(world);
    return c ? c->settings : defaults;
}

bool build_plots_on(const world::World& world) {
    const BuildContext* c = build_context(world);
    return c && c->settings.plots;
}

std::string_view refusal_name(RefusalReason reason) {
    return reason_names[static_cast<std::size_t>(reason)];
}

std::optional<RefusalReason> reason_from_name(std::string_view name) {
    for (std::size_t i = 0; i < reason_count; ++i) {
        if (reason_names[i] == name) return static_cast<RefusalReason>(i);
    }
    return std::nullopt;
}

}  // namespace morva::blocks
