-- require("@blocks/currency"): the front's hand-written type stub (fronts).
export type Currency = {
    get: (player: Entity, id: string?) -> number,
    add: (player: Entity, n: number, id: string?) -> number,
    spend: (player: Entity, n: number, id: string?) -> boolean,
    balance: (player: Entity) -> number,
    transfer: (from: Entity, to: Entity, n: number) -> boolean,
    named: (player: Entity, id: string) -> number,
    addNamed: (player: Entity, n: number, id: string) -> number,
    spendNamed: (player: Entity, n: number, id: string) -> boolean,
    onChanged: (fn: (player: Entity, from: number, to: number) -> ()) -> (),
    onResourceChanged: (fn: (player: Entity, id: string, from: number, to: number) -> ()) -> (),
}
return (nil :: any) :: Currency
