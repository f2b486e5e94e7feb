-- require("@blocks/lobby"). Generated; do not edit.
export type LobbyCard = { map: string, mode: string }
export type LobbyDealt = { player: Entity, team: string }
export type LobbyStanding = { player: Entity, score: number, kills: number }
export type LobbyState = "waiting" | "voting" | "starting" | "playing" | "results"
export type Lobby = {
    state: () -> LobbyState,
    map: () -> string,
    mode: () -> string,
    startVote: () -> boolean,
    setNext: (map: string, mode: string?) -> boolean,
    skip: () -> boolean,
    balance: () -> (),
    sitOut: (player: Entity, out: boolean) -> (),
    vote: (player: Entity, choice: number) -> boolean,
    isReady: (player: Entity) -> boolean,
    ui: () -> boolean,
    voteTitle: () -> string,
    card: (player: Entity, index: number) -> { string },
    pick: (player: Entity, id: string) -> boolean,
    resultsTitle: () -> string,
    resultsHeaders: () -> { string },
    resultsRow: (index: number) -> { string },
    onVoteStarted: (fn: (cards: { LobbyCard }) -> ()) -> (),
    onVoted: (fn: (player: Entity, choice: number) -> ()) -> (),
    onVoteCancelled: (fn: () -> ()) -> (),
    onMapChosen: (fn: (map: string, mode: string) -> ()) -> (),
    onTeamsBalanced: (fn: (dealt: { LobbyDealt }) -> ()) -> (),
    onResults: (fn: (standings: { LobbyStanding }) -> ()) -> (),
    onBackToLobby: (fn: () -> ()) -> (),
    onReadied: (fn: (player: Entity, ready: boolean) -> ()) -> (),
    onSatOut: (fn: (player: Entity, out: boolean) -> ()) -> (),
}
return (nil :: any) :: Lobby
