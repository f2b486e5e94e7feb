#include "morva/morva-world/scene/stock_resources.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "morva/morva-world/queries/part_shape.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world::scene {

namespace {

/// The world resource that holds the installed library.
struct StockSource {
    std::shared_ptr<const StockLibrary> library;
};

Fitted::Key fitted_key(std::string_view model, Vec3 size) {
    return {std::string(model), std::bit_cast<std::uint32_t>(std::fabs(size.x)),
            std::bit_cast<std::uint32_t>(std::fabs(size.y)),
            std::bit_cast<std::uint32_t>(std::fabs(size.z))};
}

template <class T>
std::optional<T> component_of(const World& world, ScriptId id) {
    const auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const T* value = world.store.get<T>(*entity);
    if (value == nullptr) return std::nullopt;
    return *value;
}

QueryShape primitive_shape(std::uint16_t shape, Vec3 s) {
    return std::visit(
        [](const auto& desc) -> QueryShape {
            using T = std::decay_t<decltype(desc)>;
            if constexpr (std::is_same_v<T, physics::BallShape> ||
                          std::is_same_v<T, physics::CylinderShape> ||
                          std::is_same_v<T, physics::BoxShape>) {
                return desc;
            } else {
                return NoShape{};
            }
        },
        primitive_part_shape(shape, s));
}

}  // namespace

const StockLibrary& stock_library(const World& world) {
    static const StockLibrary empty;
    const StockSource* source = world.store.resource<StockSource>();
    return source == nullptr || source->library == nullptr ? empty : *source->library;
}

void insert_stock_library(World& world, std::shared_ptr<const StockLibrary> library) {
    world.store.insert_resource(StockSource{std::move(library)});
}

void insert_stock_library(World& world, StockLibrary library) {
    insert_stock_library(world, std::make_shared<const StockLibrary>(std::move(library)));
}

void insert_sprite_sheets(World& world, std::vector<dravo::package::StockImage> sheets) {
    world.store.insert_resource(SpriteSheets{std::move(sheets)});
}

const std::vector<dravo::package::StockImage>& sprite_sheets(const World& world) {
    static const std::vector<dravo::package::StockImage> none;
    const SpriteSheets* sheets = world.store.resource<SpriteSheets>();
    return sheets == nullptr ? none : sheets->sheets;
}

std::optional<std::uint32_t> fitted_shape_cached(const World& world, std::string_view model,
                                                 Vec3 size) {
    const Fitted* fitted = world.store.resource<Fitted>();
    if (fitted == nullptr) return std::nullopt;
    const Fitted::Key key = fitted_key(model, size);
    for (const auto& [entry, index] : fitted->entries) {
        if (entry == key) return index;
    }
    return std::nullopt;
}

void record_fitted_shape(World& world, std::string_view model, Vec3 size, std::uint32_t index) {
    if (world.store.resource<Fitted>() == nullptr) world.store.insert_resource(Fitted{});
    Fitted& fitted = *world.store.resource_mut<Fitted>();
    Fitted::Key key = fitted_key(model, size);
    for (auto& [entry, stored] : fitted.entries) {
        if (entry == key) {
            stored = index;
            return;
        }
    }
    fitted.entries.emplace_back(std::move(key), index);
}

std::optional<PartModel> part_model_of(const World& world, ScriptId id) {
    return component_of<PartModel>(world, id);
}

std::optional<PartMaterial> part_material_of(const World& world, ScriptId id) {
    return component_of<PartMaterial>(world, id);
}

QueryShape part_primitive_shape(const Part& part) {
    const Vec3 floored{std::max(std::fabs(part.size.x), 0.001f),
                       std::max(std::fabs(part.size.y), 0.001f),
                       std::max(std::fabs(part.size.z), 0.001f)};
    return primitive_shape(part.shape, floored);
}

QueryShape part_query_shape(const World& world, ScriptId id, const Part& part) {
    const Vec3 size{std::fabs(part.size.x), std::fabs(part.size.y), std::fabs(part.size.z)};
    QueryShape primitive = part_primitive_shape(part);
    if (part_shape(part.shape) == PartShape::sphere) return primitive;
    const auto entity = entity_by_id(world, id);
    const PartModel* model_ref = entity ? world.store.get<PartModel>(*entity) : nullptr;
    if (model_ref == nullptr) return primitive;
    const StockModel* model = stock_model_by_id(stock_library(world), model_ref->name);
    if (model == nullptr) return primitive;
    if (std::holds_alternative<PiecesCollider>(model->collider)) {
        const Vec3 half{size.x / 2, size.y / 2, size.z / 2};
        if (auto fitted = fitted_shape_cached(world, model->id, size)) {
            return CompoundQuery{*fitted, half, 0.0f};
        }
        return physics::BoxShape{half};
    }
    const StockCollider collider = fit_collider_to_size(*model, size);
    if (const auto* box = std::get_if<BoxCollider>(&collider)) {
        return physics::BoxShape{{box->size.x / 2, box->size.y / 2, box->size.z / 2}};
    }
    if (const auto* cylinder = std::get_if<CylinderCollider>(&collider)) {
        const Vec3 c = cylinder->size;
        const float radius = std::isnan(c.z) ? c.x / 2 : std::max(c.x, c.z) / 2;
        return physics::CylinderShape{c.y / 2, radius};
    }
    return NoShape{};
}

}  // namespace morva::world::scene
