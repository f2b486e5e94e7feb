-- require("@blocks/npcs"). Generated; do not edit.
export type NpcsBehaviour = "idle" | "wander" | "patrol" | "chase" | "flee" | "follow" | "guard"
export type Npcs = {
    spawn: (kind: string, position: Vector3) -> Entity?,
    despawn: (npc: Entity) -> (),
    setBehaviour: (npc: Entity, name: NpcsBehaviour) -> boolean,
    setTarget: (npc: Entity, target: Entity?) -> (),
    follow: (npc: Entity, leader: Entity?) -> (),
    moveTo: (npc: Entity, position: Vector3) -> boolean,
    alive: (kind: string) -> { Entity },
    startWave: (n: number, kinds: { string }, counts: { number }) -> (),
    stopWaves: () -> (),
    onSpawned: (fn: (npc: Entity) -> ()) -> (),
    onAggro: (fn: (npc: Entity, target: Entity) -> ()) -> (),
    onAttacked: (fn: (npc: Entity, target: Entity, damage: number) -> ()) -> (),
    onDied: (fn: (npc: Entity, killer: Entity?) -> ()) -> (),
    onArrived: (fn: (npc: Entity) -> ()) -> (),
    onWaveStarted: (fn: (n: number) -> ()) -> (),
    onWaveCleared: (fn: (n: number) -> ()) -> (),
    onTalk: (fn: (player: Entity, npc: Entity) -> ()) -> (),
    onStuck: (fn: (npc: Entity) -> ()) -> (),
}
return (nil :: any) :: Npcs
