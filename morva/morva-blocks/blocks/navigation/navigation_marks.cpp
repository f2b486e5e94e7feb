#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::blocks {

namespace {

std::array<float, 3> color_or(const Value* value, std::array<float, 3> fallback) {
    if (value && value->as_color()) {
        const schema::Rgb& c = *value->as_color();
        return {c.r, c.g, c.b};
    }
    return fallback;
}

std::uint16_t enum_or_zero(const Value* value) {
    return value && value->as_enum() ? value->as_enum()->index : 0;
}

}  // namespace

std::vector<NavMarkView> marker_mark_views(std::span<const HeldView> markers,
                                           std::size_t max_markers, std::string_view team,
                                           std::span<const ScriptId> revealed) {
    std::vector<const HeldView*> order;
    order.reserve(markers.size());
    for (const HeldView& marker : markers) order.push_back(&marker);
    // Holders usually arrive ascending already; sort only when they do not.
    const auto by_id = [](const HeldView* a, const HeldView* b) { return a->id < b->id; };
    if (!std::is_sorted(order.begin(), order.end(), by_id))
        std::sort(order.begin(), order.end(), by_id);
    if (order.size() > max_markers) order.resize(max_markers);
    std::vector<NavMarkView> marks;
    marks.reserve(order.size());
    for (const HeldView* marker : order) {
        const ValueList& v = *marker->values;
        const std::string_view visible_to = text_of(item_at(v, 4));
        if (!visible_to.empty() && visible_to != "all" && visible_to != team) continue;
        const std::uint16_t kind = enum_or_zero(item_at(v, 3));
        if (kind == 2 && std::find(revealed.begin(), revealed.end(), marker->id) == revealed.end())
            continue;
        marks.push_back(NavMarkView{text_of(item_at(v, 0)), text_of(item_at(v, 2)), marker->id,
                                    color_or(item_at(v, 1), {0.3f, 0.7f, 1.0f}), kind == 1});
    }
    return marks;
}

std::vector<NavMark> marker_marks(std::span<const HeldView> markers, std::size_t max_markers,
                                  std::string_view team, std::span<const ScriptId> revealed) {
    std::vector<NavMark> marks;
    for (const NavMarkView& m : marker_mark_views(markers, max_markers, team, revealed)) {
        marks.push_back(
            NavMark{std::string(m.icon), std::string(m.label), m.entity, m.color, m.objective});
    }
    return marks;
}

std::vector<NavMark> shop_marks(std::span<const HeldView> shops, std::string_view icon,
                                std::array<float, 3> color) {
    std::vector<NavMark> marks;
    for (const HeldView& shop : shops) {
        marks.push_back(NavMark{std::string(icon),
                                fmt::format("Shop: {}", text_of(item_at(*shop.values, 0))), shop.id,
                                color, false});
    }
    return marks;
}

std::vector<NavMark> station_marks(std::span<const HeldView> stations, std::string_view icon,
                                   std::array<float, 3> color) {
    std::vector<NavMark> marks;
    for (const HeldView& station : stations) {
        const std::string_view title = text_of(item_at(*station.values, 1));
        marks.push_back(NavMark{std::string(icon),
                                title.empty() ? std::string("Crafting") : std::string(title),
                                station.id, color, false});
    }
    return marks;
}

}  // namespace morva::blocks
