-- require("@blocks/guide"). Generated; do not edit.
export type GuideGoal = { key: string, where: Entity | Vector3, label: string?, icon: string?, text: string?, follow: boolean?, rearm: number?, urgent: boolean?, stuck: boolean? }
export type Guide = {
    set: (player: Entity, goals: (GuideGoal | { GuideGoal })?) -> string?,
    clear: (player: Entity) -> (),
    current: (player: Entity) -> string?,
    rest: (player: Entity, key: string, seconds: number) -> (),
    resting: (player: Entity, key: string) -> boolean,
    onReached: (fn: (player: Entity, key: string) -> ()) -> (),
    onStuck: (fn: (player: Entity, key: string) -> ()) -> (),
}
return (nil :: any) :: Guide
