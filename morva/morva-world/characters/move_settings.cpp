/*
 * Maps moves and movement states to their names, and reads or stores the controller settings, the
 * view kind and a player's `Motion` on the world. Both name tables are indexed by enumerator
 * value, and compile-time checks hold their rows to that order. Parsing of settings values and
 * move lists is left to the blocks code.
 */
#include "morva/morva-world/characters/move_settings.h"

#include <iterator>

#include "lib/base/enum_table.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::world {

namespace {

struct MoveName {
    MoveKind label;
    std::string_view name;
};
// The row position is the move's bit number: `slide` is 2, so `move_name(2)` reads the third row.
constexpr MoveName move_names[] = {
    {MoveKind::sprint, "sprint"},       {MoveKind::crouch, "crouch"},
    {MoveKind::slide, "slide"},         {MoveKind::double_jump, "double_jump"},
    {MoveKind::wall_jump, "wall_jump"}, {MoveKind::climb, "climb"},
    {MoveKind::swim, "swim"},           {MoveKind::glide, "glide"},
};
static_assert(base::enum_table_in_order<MoveKind>(move_names));

struct StateName {
    MoveState label;
    std::string_view name;
};
constexpr StateName state_names[] = {
    {MoveState::Walk, "walk"},   {MoveState::Sprint, "sprint"}, {MoveState::Crouch, "crouch"},
    {MoveState::Slide, "slide"}, {MoveState::Air, "air"},       {MoveState::Glide, "glide"},
    {MoveState::Climb, "climb"}, {MoveState::Swim, "swim"},     {MoveState::Wall, "wall"},
};
// `Wall` is the last state.
static_assert(base::enum_rows_in_order(state_names) &&
              std::size(state_names) == base::enum_index(MoveState::Wall) + 1);

}  // namespace

// The bound keeps a bit of 8 or more from reading past the table.
std::string_view move_name(unsigned bit) {
    return bit < std::size(move_names) ? move_names[bit].name : "";
}

// The table's size check is tied to `Wall`, so a state added after it passes the check and is
// named "walk" here until both are extended.
std::string_view move_state_name(MoveState state) {
    auto i = base::enum_index(state);
    return i < std::size(state_names) ? state_names[i].name : "walk";
}

std::uint16_t move_set_of(const Value& list) { return blocks::controller_move_set(list); }

MoveSettings read_move_settings(std::span<const Value> settings) {
    return blocks::read_controller_settings(settings);
}

// Returns a copy, so changing the result leaves the stored context as it was.
MoveSettings read_move_settings(const World& world) {
    const auto* c = block_context<blocks::ControllerContext>(world);
    return c ? c->settings : blocks::controller_settings_table().defaults();
}

ViewKind world_view(const World& world) {
    const WorldView* view = world.store.resource<WorldView>();
    return view ? view->view : ViewKind::three_d;
}

void insert_view(World& world, ViewKind view) { world.store.insert_resource(WorldView{view}); }

// Empty both for an id without an entity and for an entity without `Motion`; changes to the copy
// need `write_motion` to take effect.
std::optional<Motion> motion_of(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return std::nullopt;
    const Motion* motion = world.store.get<Motion>(*entity);
    if (!motion) return std::nullopt;
    return *motion;
}

// Replaces the whole component, so fields to be kept must come from a fresh `motion_of`; an id
// without an entity is silently ignored.
void write_motion(World& world, ScriptId player, const Motion& motion) {
    auto entity = entity_by_id(world, player);
    if (entity) world.store.insert(*entity, motion);
}

}  // namespace morva::world
