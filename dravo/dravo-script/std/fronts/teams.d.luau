-- require("@blocks/teams"). Generated; do not edit.
export type TeamsSide = { team: string, count: number?, per: number?, min: number?, max: number?, humans: boolean? }
export type Teams = {
    set: (player: Entity?, team: string) -> boolean,
    of: (player: Entity?) -> string,
    players: (team: string) -> { Entity? },
    balance: () -> (),
    names: () -> { string },
    split: (players: { Entity }, sides: { TeamsSide }) -> { [string]: { Entity } },
    onChanged: (fn: (player: Entity?, from: string, to: string) -> ()) -> (),
}
return (nil :: any) :: Teams
