-- require("@blocks/navigation"). Generated; do not edit.
export type NavigationKind = "poi" | "objective" | "hidden"
export type NavigationSpec = { icon: string?, color: Color?, label: string?, kind: NavigationKind?, team: string? }
export type Navigation = {
    mark: (entity: Entity, spec: NavigationSpec?) -> boolean,
    unmark: (entity: Entity) -> (),
    markFor: (player: Entity, entity: Entity, spec: NavigationSpec?) -> boolean,
    unmarkFor: (player: Entity, entity: Entity) -> (),
    waypoint: (player: Entity, where: Entity | Vector3, label: string?, icon: string?) -> boolean,
    clearWaypoint: (player: Entity) -> boolean,
    reveal: (player: Entity, area: Entity) -> number,
    onArrived: (fn: (player: Entity, label: string) -> ()) -> (),
    onWaypointSet: (fn: (player: Entity, label: string) -> ()) -> (),
    onWaypointCleared: (fn: (player: Entity, label: string) -> ()) -> (),
}
return (nil :: any) :: Navigation
