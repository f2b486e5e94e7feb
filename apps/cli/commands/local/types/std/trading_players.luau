-- require("@std/trading_players"): the `trade` action's player list for the trading block's
-- engine UI (a game without the trading block cannot require it). Every word and rule comes
-- from the trading block.
export type StdTradingPlayers = {
    -- The list of the players near `player` to trade with or give to.
    open: (player: Entity) -> (),
}
return (nil :: any) :: StdTradingPlayers
