-- require("@std/trading_window"): the trade window's layout for the trading block's engine UI
-- (a game without the trading block cannot require it). Every word comes from the block.
export type TradeStep = { id: string, by: number, label: string }
-- A panel spec, as Panel.show takes it: the fields of the globals' PanelSpec and PanelElement.
type PanelElement = {
    type: "row" | "column" | "grid" | "stack" | "space" | "text" | "image" | "bar" | "ring" | "button" | "slot",
    id: string?,
    at: { number }?,
    children: { PanelElement | { [string]: any } }?,
    [string]: any,
}
export type TradePanel = {
    id: string,
    place: ("top" | "bottom" | "left" | "right" | "center" | "sheet" | "modal")?,
    title: string?,
    closable: boolean?,
    root: PanelElement,
}
export type StdTradingWindow = {
    -- The panel id, "trade".
    ID: string,
    -- The step that moves a whole stack.
    ALL: number,
    -- The bag's step buttons: by 1, by 10 and by ALL.
    STEPS: { TradeStep },
    -- The panel of `window`, the trading block's window row of `player`, with the step `step`
    -- (one of the STEPS' `by`) chosen; Panel.show(player, ...) shows it.
    spec: (player: Entity, window: { string }, step: number) -> TradePanel,
}
return (nil :: any) :: StdTradingWindow
