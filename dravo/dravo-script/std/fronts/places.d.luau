-- require("@blocks/places"): the front's hand-written type stub (fronts).
export type PlacesRefusal = "self" | "not_friend" | "no_base" | "full" | "locked"
export type PlacesLeave = "home" | "lobby" | "visit" | "owner_left" | "locked" | "quit"
export type PlacesLock = "friends" | "party" | "nobody"
export type Places = {
    home: (player: Entity) -> boolean,
    hostOf: (player: Entity) -> Entity?,
    visit: (visitor: Entity, owner: Entity) -> (boolean, PlacesRefusal?),
    goHome: (player: Entity) -> (),
    toLobby: (player: Entity) -> (),
    visitorsOf: (owner: Entity) -> {Entity},
    bounds: (owner: Entity) -> { min: Vector3, max: Vector3 }?,
    find: (owner: Entity, id: string) -> Entity?,
    lock: (owner: Entity) -> PlacesLock,
    setLock: (owner: Entity, lock: PlacesLock) -> (),
    onVisit: (fn: (visitor: Entity, owner: Entity) -> ()) -> (),
    onLeave: (fn: (visitor: Entity, owner: Entity, why: PlacesLeave) -> ()) -> (),
}
return (nil :: any) :: Places
