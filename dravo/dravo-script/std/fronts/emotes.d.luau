-- require("@blocks/emotes"). Generated; do not edit.
export type EmotesRefusal = "unknown" | "not_on_wheel" | "spectating" | "riding" | "combat" | "too_fast"
export type EmotesPlay = { loop: boolean?, seconds: number? }
export type Emotes = {
    play: (entity: Entity, id: string, opts: EmotesPlay?) -> boolean,
    stop: (entity: Entity) -> boolean,
    playing: (entity: Entity) -> string?,
    sit: (player: Entity, part: Entity) -> boolean,
    stand: (player: Entity) -> boolean,
    name: (id: string) -> string,
    ui: () -> boolean,
    onEmoted: (fn: (player: Entity, id: string) -> ()) -> (),
    onRequested: (fn: (player: Entity, id: string) -> ()) -> (),
    onRefused: (fn: (player: Entity, id: string, reason: EmotesRefusal) -> ()) -> (),
    onStopped: (fn: (entity: Entity, id: string) -> ()) -> (),
    onSat: (fn: (player: Entity, part: Entity) -> ()) -> (),
    onStood: (fn: (player: Entity) -> ()) -> (),
}
return (nil :: any) :: Emotes
