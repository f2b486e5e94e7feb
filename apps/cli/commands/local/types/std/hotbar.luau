-- require("@std/hotbar"): the item bar of games written before the engine's own; it gives back
-- an empty table. On both sides it declares the remote event "Equip" { slot: number } (0 to 9,
-- at most 10 a second); the server hands each to the inventory block's `request`. The client
-- draws nothing.
export type StdHotbar = {}
return (nil :: any) :: StdHotbar
