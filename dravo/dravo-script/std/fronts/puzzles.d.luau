-- require("@blocks/puzzles"). Generated; do not edit.
export type PuzzlesAction = "open" | "light" | "show" | "hide" | "enable" | "event"
export type Puzzles = {
    state: (id: string) -> boolean,
    set: (id: string, value: boolean) -> (),
    pulse: (id: string) -> (),
    reset: () -> (),
    wire: (part: Entity, input: string, action: PuzzlesAction, value: Vector3?) -> boolean,
    ui: () -> boolean,
    onChanged: (fn: (id: string, value: boolean) -> ()) -> (),
    onSolved: (fn: (id: string, part: Entity?) -> ()) -> (),
    onPressed: (fn: (player: Entity, id: string, part: Entity?) -> ()) -> (),
    onRefused: (fn: (player: Entity, id: string, part: Entity?) -> ()) -> (),
}
return (nil :: any) :: Puzzles
