-- require("@blocks/runs"). Generated; do not edit.
export type Runs = {
    start: (player: Entity, course: string) -> (),
    cross: (player: Entity, course: string, gate: number) -> boolean,
    finish: (player: Entity, course: string) -> number?,
    cancel: (player: Entity, course: string) -> boolean,
    running: (player: Entity, course: string) -> boolean,
    elapsed: (player: Entity, course: string) -> number?,
    lap: (player: Entity, course: string) -> number,
    nextGate: (player: Entity, course: string) -> number,
    onStarted: (fn: (player: Entity, course: string) -> ()) -> (),
    onLap: (fn: (player: Entity, course: string, lap: number, seconds: number) -> ()) -> (),
    onFinished: (fn: (player: Entity, course: string, seconds: number) -> ()) -> (),
    onCancelled: (fn: (player: Entity, course: string) -> ()) -> (),
}
return (nil :: any) :: Runs
