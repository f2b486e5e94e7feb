#include "morva/morva-blocks/blocks/navigation/live/mark_calls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The entity at `index` when it holds a `Transform`.
std::expected<ScriptId, std::string> placed_entity(const world::World& world,
                                                   std::span<const Value> args, std::size_t index) {
    const auto id = entity_of(item_at(args, index));
    if (!id || !world::position_of(world, *id))
        return std::unexpected(
            fmt::format("argument {}: expected an entity with a Transform", index));
    return *id;
}

bool drop_marks_of(PlayerMarksState& state, ScriptId entity) {
    return std::erase_if(state.marks, [&](const OwnMark& m) { return m.entity == entity; }) > 0;
}

bool inside(const PartLocal& local) {
    for (std::size_t i = 0; i < 3; ++i) {
        // A NaN compares false, so it counts as outside.
        if (!(std::fabs(local.point[i]) <= local.half[i])) return false;
    }
    return true;
}

}  // namespace

std::expected<MarkSpec, std::string> read_mark_spec(std::span<const Value> args,
                                                    std::size_t start) {
    MarkSpec spec;
    const std::string kind = arg_text(args, start + 3);
    if (kind == "poi") {
        spec.kind = NavigationKind::poi;
    } else if (kind == "objective") {
        spec.kind = NavigationKind::objective;
    } else if (kind == "hidden") {
        spec.kind = NavigationKind::hidden;
    } else {
        return std::unexpected(fmt::format("kind \"{}\": expected poi, objective or hidden", kind));
    }
    spec.icon = arg_text(args, start);
    spec.label = arg_text(args, start + 2);
    spec.color = spec.kind == NavigationKind::objective ? objective_color : default_mark_color;
    if (const Value* colors = item_at(args, start + 1); colors && colors->as_list()) {
        if (const Value* first = optional_item(*colors); first && first->as_color()) {
            const schema::Rgb& c = *first->as_color();
            spec.color = {c.r, c.g, c.b};
        }
    }
    return spec;
}

BlockCallResult mark_call(world::World& world, std::span<const Value> args) {
    const auto entity = placed_entity(world, args, 0);
    if (!entity) return std::unexpected(entity.error());
    const auto spec = read_mark_spec(args, 1);
    if (!spec) return std::unexpected(spec.error());
    std::string team = arg_text(args, 5);
    if (team == "all") team.clear();
    const std::vector<ScriptId> markers = marker_ids(world);
    const bool known = std::binary_search(markers.begin(), markers.end(), *entity);
    if (!known &&
        static_cast<std::int64_t>(markers.size()) >= navigation_settings(world).max_markers) {
        return Value::boolean(false);
    }
    return Value::boolean(put_marker(world, *entity, *spec, team));
}

BlockCallResult unmark_call(world::World& world, std::span<const Value> args) {
    const auto entity = entity_of(item_at(args, 0));
    if (!entity) return std::optional<Value>{};
    if (const auto kind = world::kind_of(world, &NavigationContext::marker))
        (void)world::apply_world_op(world, world::op::RemoveComponent{*entity, *kind});
    for (ScriptId player : world::joined_player_ids(world)) {
        PlayerMarksState state = player_marks_of(world, player);
        if (drop_marks_of(state, *entity)) (void)put_player_marks(world, player, state);
    }
    return std::optional<Value>{};
}

BlockCallResult mark_for_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto entity = placed_entity(world, args, 1);
    if (!entity) return std::unexpected(entity.error());
    const auto spec = read_mark_spec(args, 2);
    if (!spec) return std::unexpected(spec.error());
    PlayerMarksState state = player_marks_of(world, *player);
    const auto same = std::find_if(state.marks.begin(), state.marks.end(),
                                   [&](const OwnMark& m) { return m.entity == *entity; });
    if (same != state.marks.end()) {
        same->spec = *spec;
    } else if (state.marks.size() < own_mark_limit) {
        state.marks.push_back({*entity, *spec});
    } else {
        return Value::boolean(false);
    }
    return Value::boolean(put_player_marks(world, *player, state));
}

BlockCallResult unmark_for_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    PlayerMarksState state = player_marks_of(world, *player);
    if (const auto entity = entity_of(item_at(args, 1))) drop_marks_of(state, *entity);
    (void)put_player_marks(world, *player, state);
    return std::optional<Value>{};
}

BlockCallResult reveal_call(world::World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto area = placed_entity(world, args, 1);
    if (!area) return std::unexpected(area.error());
    PlayerMarksState state = player_marks_of(world, *player);
    std::int64_t count = 0;
    for (ScriptId id : marker_ids(world)) {
        const auto marker = marker_of(world, id);
        if (!marker || marker->first.kind != NavigationKind::hidden) continue;
        const auto at = world::position_of(world, id);
        if (!at) continue;
        const auto local = part_local_point(world, *area, {at->x, at->y, at->z});
        if (!local || !inside(*local)) continue;
        if (state.revealed.size() >= revealed_limit ||
            std::find(state.revealed.begin(), state.revealed.end(), id) != state.revealed.end()) {
            continue;
        }
        state.revealed.push_back(id);
        ++count;
    }
    if (count > 0) (void)put_player_marks(world, *player, state);
    return Value::integer(count);
}

void navigation_entity_destroyed(world::World& world, ScriptId entity) {
    for (ScriptId player : world::joined_player_ids(world)) {
        // Most players hold no marks: only a held `PlayerMarks` is read whole.
        const auto kind = world::kind_of(world, &NavigationContext::player_marks);
        if (!kind || !world::component_values(world, player, *kind)) continue;
        PlayerMarksState state = player_marks_of(world, player);
        const bool marks = drop_marks_of(state, entity);
        const bool revealed = std::erase(state.revealed, entity) > 0;
        if (marks || revealed) (void)put_player_marks(world, player, state);
    }
}

}  // namespace morva::blocks
