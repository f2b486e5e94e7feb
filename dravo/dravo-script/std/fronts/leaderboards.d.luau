-- require("@blocks/leaderboards"). Generated; do not edit.
export type LeaderboardsRow = { rank: number, name: string, value: number, text: string, me: boolean }
export type LeaderboardsAnswer = (rows: { LeaderboardsRow }, mine: LeaderboardsRow?) -> ()
export type Leaderboards = {
    submit: (player: Entity, board: string, value: number) -> boolean,
    top: (board: string, period: string | LeaderboardsAnswer, n: (number | LeaderboardsAnswer)?, cb: LeaderboardsAnswer?) -> number,
    topFor: (player: Entity, board: string, period: string | LeaderboardsAnswer, n: (number | LeaderboardsAnswer)?, cb: LeaderboardsAnswer?) -> number,
    around: (player: Entity, board: string, period: string | LeaderboardsAnswer, cb: LeaderboardsAnswer?) -> number,
    friends: (player: Entity, board: string, period: string | LeaderboardsAnswer, cb: LeaderboardsAnswer?) -> number,
    open: (player: Entity, board: string?) -> (),
    award: (player: Entity, achievement: string) -> boolean,
    has: (player: Entity, achievement: string) -> boolean,
    streak: (player: Entity) -> number,
    claim: (player: Entity) -> boolean,
    reward: (day: number) -> number,
    format: (board: string, value: number) -> string,
    streakCurrency: () -> string,
    ui: () -> boolean,
    setClock: (secs: number) -> (),
    onSubmitted: (fn: (player: Entity, board: string, value: number) -> ()) -> (),
    onNewBest: (fn: (player: Entity, board: string, value: number) -> ()) -> (),
    onAwarded: (fn: (player: Entity, achievement: string) -> ()) -> (),
    onStreakLoaded: (fn: (player: Entity, days: number, claimed: boolean) -> ()) -> (),
    onStreakCardDue: (fn: (player: Entity, days: number) -> ()) -> (),
    onStreakClaimed: (fn: (player: Entity, day: number, amount: number) -> ()) -> (),
    onAnswered: (fn: (request: number, page: Entity?) -> ()) -> (),
    onOpenRequested: (fn: (player: Entity, board: string) -> ()) -> (),
}
return (nil :: any) :: Leaderboards
