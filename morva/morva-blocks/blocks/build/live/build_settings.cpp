#include "morva/morva-blocks/blocks/build/live/build_settings.h"

#include <array>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

constexpr std::size_t reason_count = 10;
constexpr std::array<std::string_view, reason_count> reason_names = {
    "locked", "range", "plot", "surface", "blocked", "limit", "funds", "owner", "full", "visitor"};
static_assert(static_cast<std::size_t>(RefusalReason::visitor) + 1 == reason_count);

bool flag_at(std::span<const Value> settings, std::size_t i, bool otherwise) {
    const bool* v = i < settings.size() ? settings[i].as_bool() : nullptr;
    return v ? *v : otherwise;
}

}  // namespace

BuildSettings build_settings(const world::World& world) {
    BuildSettings s;
    s.limits = build_limits(world);
    const std::span<const Value> settings = world::block_settings(world, "build");
    if (settings.size() > 4 && settings[4].as_float()) s.remove_refund = *settings[4].as_float();
    s.auto_place = flag_at(settings, 5, true);
    s.auto_claim = flag_at(settings, 6, true);
    s.menu = flag_at(settings, 7, true);
    s.clear_on_leave = flag_at(settings, 8, false);
    return s;
}

bool build_plots_on(const world::World& world) {
    return world::block_entry(world, "build") && build_limits(world).plots;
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
