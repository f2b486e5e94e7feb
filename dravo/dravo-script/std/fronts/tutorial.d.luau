-- require("@blocks/tutorial"). Generated; do not edit.
export type Tutorial = {
    start: (player: Entity, id: string) -> boolean,
    advance: (player: Entity) -> boolean,
    skip: (player: Entity) -> boolean,
    current: (player: Entity) -> (string?, number),
    step: (player: Entity) -> number,
    done: (player: Entity, id: string) -> boolean,
    onStepStarted: (fn: (player: Entity, id: string, step: number) -> ()) -> (),
    onStepDone: (fn: (player: Entity, id: string, step: number) -> ()) -> (),
    onFinished: (fn: (player: Entity, id: string) -> ()) -> (),
    onSkipped: (fn: (player: Entity, id: string) -> ()) -> (),
}
return (nil :: any) :: Tutorial
