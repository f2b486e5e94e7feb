-- require("@blocks/optics"). Generated; do not edit.
export type OpticsBounce = { mirror: Entity?, position: Vector3, normal: Vector3 }
export type OpticsTrace = { points: { Vector3 }, bounces: { OpticsBounce }, ending: "receiver" | "blocker" | "source" | "range" | "bounces" | "loop", hit: Entity?, length: number }
export type OpticsOptions = { maxDistance: number?, bounces: number?, ignore: (Entity | { Entity })?, players: boolean? }
export type Optics = {
    trace: (origin: Vector3, direction: Vector3, opts: OpticsOptions?) -> OpticsTrace,
    path: (source: Entity) -> OpticsTrace?,
    onEnter: (fn: (source: Entity, receiver: Entity) -> ()) -> (),
    onLeave: (fn: (source: Entity, receiver: Entity) -> ()) -> (),
    onChanged: (fn: (source: Entity) -> ()) -> (),
}
return (nil :: any) :: Optics
