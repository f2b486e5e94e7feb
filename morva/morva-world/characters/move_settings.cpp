#include "morva/morva-world/characters/move_settings.h"

#include <algorithm>
#include <array>

#include "lib/base/float_narrow.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::world {

namespace {

constexpr std::array<std::string_view, 8> move_names = {
    "sprint", "crouch", "slide", "double_jump", "wall_jump", "climb", "swim", "glide"};
constexpr std::array<std::string_view, 9> state_names = {
    "walk", "sprint", "crouch", "slide", "air", "glide", "climb", "swim", "wall"};

float number_at(std::span<const Value> settings, std::size_t i, float fallback) {
    if (i >= settings.size()) return fallback;
    const double* d = settings[i].as_float();
    return d ? base::narrow_to_f32(*d) : fallback;
}

bool flag_at(std::span<const Value> settings, std::size_t i) {
    if (i >= settings.size()) return true;
    const bool* b = settings[i].as_bool();
    return b ? *b : true;
}

}  // namespace

std::string_view move_name(unsigned bit) { return bit < move_names.size() ? move_names[bit] : ""; }

std::string_view move_state_name(MoveState state) {
    auto i = static_cast<std::size_t>(state);
    return i < state_names.size() ? state_names[i] : "walk";
}

std::uint16_t move_set_of(const Value& list) {
    std::uint16_t set = 0;
    const ValueList* items = list.as_list();
    if (!items) return 0;
    for (const Value& item : *items) {
        const schema::EnumIndex* e = item.as_enum();
        if (e && e->index < 8) set |= static_cast<std::uint16_t>(1u << e->index);
    }
    return set;
}

MoveSettings read_move_settings(std::span<const Value> settings) {
    MoveSettings s;
    if (settings.size() < 3) return s;
    s.moves = move_set_of(settings[2]);
    s.sprint_speed = number_at(settings, 3, s.sprint_speed);
    s.stamina = number_at(settings, 4, s.stamina);
    s.crouch_speed = number_at(settings, 5, s.crouch_speed);
    s.slide_seconds = number_at(settings, 6, s.slide_seconds);
    const std::int64_t* jumps = settings.size() > 7 ? settings[7].as_int() : nullptr;
    s.air_jumps = jumps ? static_cast<std::uint8_t>(std::clamp<std::int64_t>(*jumps, 1, 5)) : 1;
    s.wall_jump_push = number_at(settings, 8, s.wall_jump_push);
    s.climb_speed = number_at(settings, 9, s.climb_speed);
    s.swim_speed = number_at(settings, 10, s.swim_speed);
    s.glide_fall = number_at(settings, 11, s.glide_fall);
    s.auto_sprint = flag_at(settings, 12);
    s.platform_momentum = flag_at(settings, 13);
    return s;
}

MoveSettings read_move_settings(const World& world) {
    return read_move_settings(block_settings(world, player_controller_block));
}

ViewKind world_view(const World& world) {
    const WorldView* view = world.store.resource<WorldView>();
    return view ? view->view : ViewKind::ThreeD;
}

void insert_view(World& world, ViewKind view) { world.store.insert_resource(WorldView{view}); }

std::optional<Motion> motion_of(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return std::nullopt;
    const Motion* motion = world.store.get<Motion>(*entity);
    if (!motion) return std::nullopt;
    return *motion;
}

void write_motion(World& world, ScriptId player, const Motion& motion) {
    auto entity = entity_by_id(world, player);
    if (entity) world.store.insert(*entity, motion);
}

}  // namespace morva::world
