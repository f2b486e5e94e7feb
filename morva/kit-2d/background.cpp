#include "morva/kit-2d/background.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-package/sprite_animation.h"
#include "lib/base/float_narrow.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/kits/kits.h"

namespace morva::kit2d {

namespace {

using schema::Value;
using schema::ValueList;

constexpr std::string_view background_key = "background";

}  // namespace

std::expected<BackgroundLayer, std::string> next_background_layer(const ValueList& items,
                                                                  std::size_t index) {
    auto bad = [&] { return std::unexpected(fmt::format("layer {} isn't an image layer", index + 1)); };
    const ValueList* item = index < items.size() ? items[index].as_list() : nullptr;
    if (!item || item->size() != 3) return bad();
    const std::string* image = (*item)[0].as_str();
    const bool* repeat = (*item)[2].as_bool();
    std::optional<float> factor;
    if (const double* f = (*item)[1].as_float()) factor = base::narrow_to_f32(*f);
    if (const std::int64_t* i = (*item)[1].as_int()) factor = static_cast<float>(*i);
    if (!image || !factor || !repeat) return bad();
    return BackgroundLayer{*image, *factor, *repeat};
}

blocks::BlockCallResult set_background_native(world::World& world, ValueList args) {
    const ValueList* items = args.size() == 1 ? args[0].as_list() : nullptr;
    if (!items) return std::unexpected(std::string("expected a list of layers"));
    std::vector<BackgroundLayer> layers;
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto layer = next_background_layer(*items, i);
        if (!layer) return std::unexpected(layer.error());
        layers.push_back(std::move(*layer));
    }
    if (auto failed = set_background(world, layers)) return std::unexpected(*failed);
    return std::optional<Value>();
}

std::optional<std::string> set_background(world::World& world,
                                          const std::vector<BackgroundLayer>& layers) {
    if (layers.size() > max_background_layers) {
        return fmt::format("at most {} layers, got {}", max_background_layers, layers.size());
    }
    ValueList stored;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const BackgroundLayer& l = layers[i];
        if (!dravo::package::is_image_path(l.image) && !dravo::package::parse_stock_ref(l.image)) {
            return fmt::format("layer {}: \"{}\" isn't an image path (images/...png) or a stock "
                               "reference (stock:<set>/<name>)",
                               i + 1, l.image);
        }
        if (!(l.factor >= 0 && l.factor <= 2)) {
            return fmt::format("layer {}: factor must be from 0 to {}, got {}", i + 1, 2, l.factor);
        }
        stored.push_back(Value::list(
            {Value::string(l.image), Value::number(l.factor), Value::boolean(l.repeat_x)}));
    }
    world::kit_values(world).values.insert_or_assign(std::string(background_key), std::move(stored));
    return std::nullopt;
}

std::vector<BackgroundLayer> background_layers(const world::World& world) {
    std::vector<BackgroundLayer> out;
    const world::KitValues* kit = world::kit_values(world);
    if (!kit) return out;
    auto it = kit->values.find(background_key);
    if (it == kit->values.end()) return out;
    for (const Value& v : it->second) {
        const ValueList* item = v.as_list();
        if (!item || item->size() != 3) continue;
        const std::string* image = (*item)[0].as_str();
        const double* factor = (*item)[1].as_float();
        const bool* repeat = (*item)[2].as_bool();
        if (!image || !factor || !repeat) continue;
        out.push_back({*image, base::narrow_to_f32(*factor), *repeat});
    }
    return out;
}

std::vector<std::string> background_images(const world::World& world) {
    std::vector<std::string> out;
    for (const BackgroundLayer& l : background_layers(world)) out.push_back(l.image);
    return out;
}

void background_draws(const world::World& world, const world::CameraView& pose,
                      world::Viewport screen,
                      const std::map<std::string, BackgroundImage, std::less<>>& images,
                      std::vector<BackgroundDraw>& draws) {
    const float h = pose.ortho_half_height;
    const float H = screen.height;
    if (world::world_view(world) != dravo::package::ViewKind::two_d_side || pose.projection != 1 ||
        !(h > 0) || !(H > 0) || !std::isfinite(h) || !std::isfinite(H)) {
        return;
    }
    const float W = std::max(screen.width, 0.0f);
    const float x = pose.position.x;
    const float p = H / (2 * h);
    const float left = x - W * h / H;
    const float view_width = W / p;
    const float bottom = pose.position.y - h;
    auto on_grid = [p](float metres) { return std::round(metres * p) / p; };
    const std::vector<BackgroundLayer> layers = background_layers(world);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto found = images.find(layers[i].image);
        if (found == images.end() || found->second.width == 0 || found->second.height == 0) {
            continue;
        }
        const BackgroundImage& image = found->second;
        const float k = std::max(1.0f, std::ceil(H / static_cast<float>(image.height)));
        BackgroundDraw draw;
        draw.width = static_cast<float>(image.width) * k / p;
        draw.height = static_cast<float>(image.height) * k / p;
        float centre = (1 - layers[i].factor) * x;
        if (layers[i].repeat_x) {
            const float c = draw.width;
            const float first = centre - c / 2;
            const float start = first + std::floor((left - first) / c) * c;
            draw.copies = static_cast<std::uint32_t>(std::ceil(view_width / c)) + 1;
            draw.width = c * static_cast<float>(draw.copies);
            centre = start + draw.width / 2;
            draw.uv[2] = static_cast<float>(draw.copies);
        }
        draw.position = {on_grid(centre), on_grid(bottom + draw.height / 2), pose.position.z - 290};
        draw.order = -32768 + static_cast<std::int32_t>(i);
        draw.texture = image.texture;
        draws.push_back(draw);
    }
}

}  // namespace morva::kit2d
