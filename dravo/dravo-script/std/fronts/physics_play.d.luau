-- require("@blocks/physics_play"). Generated; do not edit.
export type PhysicsPlayBlast = { radius: number?, damage: number?, force: number?, source: Entity?, parts: boolean? }
export type PhysicsPlay = {
    explode: (position: Vector3, opts: PhysicsPlayBlast?) -> (),
    push: (entity: Entity, velocity: Vector3) -> (),
    grab: (player: Entity, entity: Entity) -> boolean,
    drop: (player: Entity) -> (),
    throw: (player: Entity) -> (),
    damagePart: (part: Entity, amount: number, source: Entity?) -> number?,
    ragdoll: (player: Entity, seconds: number) -> (),
    onGrabbed: (fn: (player: Entity, entity: Entity) -> ()) -> (),
    onDropped: (fn: (player: Entity, entity: Entity) -> ()) -> (),
    onThrown: (fn: (player: Entity, entity: Entity, velocity: Vector3) -> ()) -> (),
    onEscaped: (fn: (player: Entity, by: Entity) -> ()) -> (),
    onBroken: (fn: (part: Entity, by: Entity?, position: Vector3) -> ()) -> (),
    onExploded: (fn: (position: Vector3, source: Entity?) -> ()) -> (),
    onKnocked: (fn: (player: Entity, by: Entity?, speed: number) -> ()) -> (),
}
return (nil :: any) :: PhysicsPlay
