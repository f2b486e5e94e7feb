#include "morva/morva-blocks/blocks/navigation/reads/navigation_context.h"

namespace morva::blocks {

NavigationContext resolve_navigation_context(world::ContextResolver& r) {
    NavigationContext c;
    c.settings = read_navigation_settings(r.config().settings);
    c.marker = r.component("Marker");
    c.player_marks = r.component("PlayerMarks");
    c.waypoint = r.component("Waypoint");
    c.team = r.kind("Team");
    c.phase = r.kind("Phase");
    c.npc = r.kind("Npc");
    c.shop = r.kind("Shop");
    c.crafting_station = r.kind("CraftingStation");
    c.waypoint_set = r.event("WaypointSet");
    c.waypoint_cleared = r.event("WaypointCleared");
    c.arrived = r.event("Arrived");
    c.nearest_walkable_point = r.call_if_used("npcs", "nearest_walkable_point");
    c.find_npc_path = r.call_if_used("npcs", "find_npc_path");
    return c;
}

}  // namespace morva::blocks
