-- require("@blocks/vehicles"). Generated; do not edit.
export type VehiclesTuning = { max_speed: number?, accel: number?, brake: number?, turn: number?, grip: number?, boost: number?, mass: number? }
export type VehiclesDrive = { speed: number?, loop: boolean?, arrive: number?, lead: number?, offset: number? }
export type Vehicles = {
    spawn: (kind: string, position: Vector3, yaw: number?, owner: Entity?) -> Entity?,
    despawn: (vehicle: Entity) -> (),
    seat: (player: Entity, vehicle: Entity, index: number?) -> boolean,
    exit: (player: Entity) -> boolean,
    driver: (vehicle: Entity) -> Entity?,
    vehicleOf: (player: Entity) -> Entity?,
    setTuning: (vehicle: Entity, tuning: VehiclesTuning) -> (),
    lock: (vehicle: Entity, locked: boolean) -> (),
    boost: (vehicle: Entity, seconds: number?) -> (),
    own: (player: Entity, kind: string, owned: boolean) -> (),
    owns: (player: Entity, kind: string) -> boolean,
    drive: (vehicle: Entity, target: Vector3 | { Vector3 } | Entity, opts: VehiclesDrive?) -> (),
    stop: (vehicle: Entity) -> boolean,
    driving: (vehicle: Entity) -> boolean,
    onEntered: (fn: (player: Entity, vehicle: Entity, seat: number) -> ()) -> (),
    onExited: (fn: (player: Entity, vehicle: Entity) -> ()) -> (),
    onCrashed: (fn: (vehicle: Entity, other: Entity?, speed: number) -> ()) -> (),
    onFlipped: (fn: (vehicle: Entity) -> ()) -> (),
    onSpawned: (fn: (vehicle: Entity, owner: Entity?) -> ()) -> (),
    onRefused: (fn: (player: Entity, target: Entity?, reason: string) -> ()) -> (),
    onDriveArrived: (fn: (vehicle: Entity) -> ()) -> (),
}
return (nil :: any) :: Vehicles
