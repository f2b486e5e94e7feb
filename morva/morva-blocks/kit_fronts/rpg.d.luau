-- require("@blocks/rpg"): the front's hand-written type stub (fronts).
export type RpgOutcome = "won" | "fled" | "lost"
export type RpgBattleOptions = { can_flee: boolean?, on_defeat: string? }
export type RpgMoment = { player: Entity, damage: (self: RpgMoment, target: string, n: number) -> boolean, heal: (self: RpgMoment, target: string, n: number, revive: boolean?) -> boolean, status: (self: RpgMoment, target: string, status: string, turns: number?) -> boolean, say: (self: RpgMoment, text: string) -> boolean }
export type RpgSkillHit = RpgMoment & { skill: string, hook: string, user: string, targets: { string } }
export type RpgEnemyTurn = RpgMoment & { slot: number, enemy: string, target: string, act: (self: RpgEnemyTurn, skill: string, target: string?) -> boolean }
export type Rpg = {
    travel: (player: Entity, map: string, x: number, y: number, facing: ("down" | "up" | "left" | "right")?) -> (),
    map_of: (player: Entity) -> string,
    tile_of: (player: Entity) -> { number },
    mapOf: (player: Entity) -> string,
    tileOf: (player: Entity) -> { number },
    party: (player: Entity) -> { string },
    recruit: (player: Entity, hero: string) -> boolean,
    dismiss: (player: Entity, hero: string) -> boolean,
    heroStats: (player: Entity, hero: string) -> { number }, -- level, xp, xp for the next level, hp, max hp, mp, max mp, atk, def, mag, spd
    equipped: (player: Entity, hero: string) -> { string }, -- weapon, armor, accessory ("" for none)
    heroSkills: (player: Entity, hero: string) -> { string },
    equip: (player: Entity, hero: string, item: string) -> boolean,
    useItem: (player: Entity, item: string, hero: string) -> boolean,
    wearable: (player: Entity, slot: "weapon" | "armor" | "accessory") -> { string },
    fieldItems: (player: Entity) -> { string },
    itemName: (item: string) -> string,
    setInn: (player: Entity, position: Vector3) -> (),
    ui: () -> boolean,
    startBattle: (player: Entity, troop: string, opts: RpgBattleOptions?) -> boolean,
    inBattle: (player: Entity) -> boolean,
    damage: (player: Entity, target: string, n: number) -> boolean,
    heal: (player: Entity, target: string, n: number, revive: boolean?) -> boolean,
    status: (player: Entity, target: string, status: string, turns: number) -> boolean,
    say: (player: Entity, text: string) -> boolean,
    onBattle: ((moment: "start", fn: (player: Entity, troop: string) -> ()) -> ()) & ((moment: "round_end", fn: (player: Entity, round: number) -> ()) -> ()) & ((moment: "end", fn: (player: Entity, outcome: RpgOutcome) -> ()) -> ()),
    onSkill: (skill: string, fn: (hit: RpgSkillHit) -> ()) -> (),
    onEnemyTurn: (enemy: string, fn: (turn: RpgEnemyTurn) -> ()) -> (),
    onLevelUp: (fn: (player: Entity, hero: string, level: number) -> ()) -> (),
    flag: (player: Entity, name: string) -> boolean,
    setFlag: (player: Entity, name: string, on: boolean?) -> (),
    var: (player: Entity, name: string) -> number,
    setVar: (player: Entity, name: string, value: number) -> (),
    onCommand: (name: string, fn: (player: Entity, args: { [string]: string }) -> ()) -> (),
    onEvent: (fn: (player: Entity, map: string, event: string) -> ()) -> (),
    onLoaded: (fn: (player: Entity, notes: { string }) -> ()) -> (),
}
return (nil :: any) :: Rpg
