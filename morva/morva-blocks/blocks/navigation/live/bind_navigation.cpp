// The navigation block's behaviour: the mark and waypoint calls, the `arrive` system, the
// entity-destroyed hook, the game host's view and map-pick hooks and the bots' waypoint reads.

#include <functional>

#include "morva/morva-blocks/blocks/navigation/live/mark_calls.h"
#include "morva/morva-blocks/blocks/navigation/live/nav_view.h"
#include "morva/morva-blocks/blocks/navigation/live/waypoints.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

namespace {

schema::Vec3 vec(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

}  // namespace

void bind_navigation(BlockBinder& b) {
    b.context<NavigationContext>(resolve_navigation_context);
    b.view("mark", mark_call);
    b.view("unmark", unmark_call);
    b.view("markFor", mark_for_call);
    b.view("unmarkFor", unmark_for_call);
    b.view("waypoint", waypoint_call);
    b.view("clearWaypoint", clear_waypoint_call);
    b.view("reveal", reveal_call);
    b.system("arrive", arrive_step);
    b.hook(Hook::entity_destroyed, navigation_entity_destroyed);
    b.hook(HostHook::player_view,
           [](world::World& world, PlayerKey player) -> std::optional<dravo::net::UiMessageDto> {
               auto view = gather_marks_for(world, player);
               if (!view) return std::nullopt;
               return dravo::net::ui::kind::Navigation{std::move(*view)};
           });
    b.hook(HostHook::ui_reply,
           UiReplyHook{claims_route(UiReplyRoute::Kind::MapPlace),
                       [](world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
                           const auto tapped =
                               static_cast<std::uint32_t>(classify_ui_reply(reply).number);
                           (void)pick_map_place(world, player, tapped);
                       }});
    using TargetQuery = std::optional<schema::Vec3> (*)(const world::World&, ScriptId);
    using PathQuery = std::vector<schema::Vec3> (*)(const world::World&, ScriptId);
    b.bot_query<TargetQuery>(
        "waypoint_target_point",
        [](const world::World& world, ScriptId player) -> std::optional<schema::Vec3> {
            const auto at = waypoint_target_point(world, player);
            return at ? std::optional(vec(*at)) : std::nullopt;
        });
    b.bot_query<PathQuery>("waypoint_path_of", [](const world::World& world, ScriptId player) {
        std::vector<schema::Vec3> path;
        for (const auto& p : waypoint_path_of(world, player)) path.push_back(vec(p));
        return path;
    });
}

}  // namespace morva::blocks
