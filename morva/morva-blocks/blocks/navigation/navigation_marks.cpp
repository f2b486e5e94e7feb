#include "morva/morva-blocks/blocks/navigation/navigation_marks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"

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

// The values of the Part fields read by position.
constexpr std::size_t part_shape = 0;
constexpr std::size_t part_size = 1;
constexpr std::size_t part_color = 2;
constexpr std::size_t part_body = 3;
constexpr std::size_t part_visible = 4;
// Shapes whose ground cross-section is round: sphere, cylinder, cone, torus.
bool round_shape(std::uint16_t shape) {
    return shape == 1 || shape == 2 || shape == 7 || shape == 8;
}
constexpr std::uint16_t body_dynamic = 2;

float ground_area(schema::Vec3 a, schema::Vec3 b) { return std::fabs(a.x * b.z - a.z * b.x); }

}  // namespace

std::vector<NavMark> marker_marks(std::span<const HeldComponent> markers, std::size_t max_markers,
                                  std::string_view team, std::span<const ScriptId> revealed) {
    std::vector<const HeldComponent*> order;
    for (const HeldComponent& marker : markers) order.push_back(&marker);
    std::sort(order.begin(), order.end(),
              [](const HeldComponent* a, const HeldComponent* b) { return a->id < b->id; });
    if (order.size() > max_markers) order.resize(max_markers);
    std::vector<NavMark> marks;
    for (const HeldComponent* marker : order) {
        const ValueList& v = marker->values;
        const std::string_view visible_to = text_of(item_at(v, 4));
        if (!visible_to.empty() && visible_to != "all" && visible_to != team) continue;
        const std::uint16_t kind = enum_or_zero(item_at(v, 3));
        if (kind == 2 && std::find(revealed.begin(), revealed.end(), marker->id) == revealed.end())
            continue;
        marks.push_back(NavMark{std::string(text_of(item_at(v, 0))),
                                std::string(text_of(item_at(v, 2))), marker->id,
                                color_or(item_at(v, 1), {0.3f, 0.7f, 1.0f}), kind == 1});
    }
    return marks;
}

std::vector<NavMark> shop_marks(std::span<const HeldComponent> shops, std::string_view icon,
                                std::array<float, 3> color) {
    std::vector<NavMark> marks;
    for (const HeldComponent& shop : shops) {
        marks.push_back(NavMark{std::string(icon),
                                fmt::format("Shop: {}", text_of(item_at(shop.values, 0))), shop.id,
                                color, false});
    }
    return marks;
}

std::vector<NavMark> station_marks(std::span<const HeldComponent> stations, std::string_view icon,
                                   std::array<float, 3> color) {
    std::vector<NavMark> marks;
    for (const HeldComponent& station : stations) {
        const std::string_view title = text_of(item_at(station.values, 1));
        marks.push_back(NavMark{std::string(icon),
                                title.empty() ? std::string("Crafting") : std::string(title),
                                station.id, color, false});
    }
    return marks;
}

std::vector<Footprint> part_footprints(std::span<const MapPart> parts) {
    std::vector<Footprint> out;
    for (const MapPart& p : parts) {
        if (!p.transform) continue;
        if (p.part.size() >= 4 && enum_or_zero(item_at(p.part, part_body)) == body_dynamic)
            continue;
        if (p.part.size() >= 5 && !bool_of(item_at(p.part, part_visible), true)) continue;

        schema::Vec3 half{0.5f, 0.5f, 0.5f};
        if (const Value* size = item_at(p.part, part_size); size && size->as_vec3()) {
            const schema::Vec3& s = *size->as_vec3();
            half = {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
        }
        if (round_shape(enum_or_zero(item_at(p.part, part_shape)))) {
            // fmax takes the other side when one is NaN.
            half.x = half.z = std::fmax(half.x, half.z);
        }
        const schema::Quat q = transform_rotation(*p.transform);
        schema::Vec3 position{0, 0, 0};
        if (const Value* at = item_at(*p.transform, 0); at && at->as_vec3())
            position = *at->as_vec3();

        const schema::Vec3 x = rotation::rotate_vector(q, {half.x, 0, 0});
        const schema::Vec3 y = rotation::rotate_vector(q, {0, half.y, 0});
        const schema::Vec3 z = rotation::rotate_vector(q, {0, 0, half.z});
        const schema::Vec3 partner = ground_area(x, z) < ground_area(x, y) ? y : z;
        const bool yz = ground_area(y, z) > ground_area(x, partner);
        const schema::Vec3 u = yz ? y : x;
        const schema::Vec3 v = yz ? z : partner;
        if (4 * ground_area(u, v) < 0.04f) continue;

        Footprint f;
        f.id = p.id;
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (std::size_t i = 0; i < 4; ++i) {
            f.corners[i] = {position.x + signs[i][0] * u.x + signs[i][1] * v.x,
                            position.z + signs[i][0] * u.z + signs[i][1] * v.z};
        }
        f.height = position.y + std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y);
        f.color = color_or(item_at(p.part, part_color), {0.5f, 0.5f, 0.5f});
        out.push_back(f);
    }
    return out;
}

}  // namespace morva::blocks
