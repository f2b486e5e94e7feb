#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/navigation/navigation_records.h"
#include "morva/morva-blocks/blocks/shop/shop_records.h"

namespace morva::blocks {

namespace {

std::array<float, 3> rgb(const schema::Rgb& c) { return {c.r, c.g, c.b}; }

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
        const std::string_view visible_to = field_of(v, &MarkerRecord::visible_to);
        if (!visible_to.empty() && visible_to != "all" && visible_to != team) continue;
        const auto kind = static_cast<NavigationKind>(field_of(v, &MarkerRecord::kind));
        if (kind == NavigationKind::hidden &&
            std::find(revealed.begin(), revealed.end(), marker->id) == revealed.end())
            continue;
        marks.push_back(NavMarkView{
            field_of(v, &MarkerRecord::icon), field_of(v, &MarkerRecord::label), marker->id,
            rgb(field_of(v, &MarkerRecord::color)), kind == NavigationKind::objective});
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
                                fmt::format("Shop: {}", field_of(*shop.values, &ShopRecord::item)),
                                shop.id, color, false});
    }
    return marks;
}

std::vector<NavMark> station_marks(std::span<const HeldView> stations, std::string_view icon,
                                   std::array<float, 3> color) {
    std::vector<NavMark> marks;
    for (const HeldView& station : stations) {
        const std::string_view title = field_of(*station.values, &CraftingStationRecord::title);
        marks.push_back(NavMark{std::string(icon),
                                title.empty() ? std::string("Crafting") : std::string(title),
                                station.id, color, false});
    }
    return marks;
}

}  // namespace morva::blocks
