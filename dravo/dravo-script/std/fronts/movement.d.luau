-- require("@blocks/movement"). Generated; do not edit.
export type MovementEffect = { speed: number?, jump: number?, gravity: number?, friction: number?, force: Vector3?, flow: Vector3?, bounce: number?, freeze: boolean?, push: Vector3?, to: Vector3? }
export type MovementOpts = { seconds: number?, stack: ("add" | "max" | "replace")?, key: string? }
export type Movement = {
    apply: (player: Entity, effect: MovementEffect, opts: MovementOpts?) -> number,
    remove: (id: number) -> boolean,
    clear: (player: Entity, key: string?) -> (),
}
return (nil :: any) :: Movement
