-- require("@std/chat"): chat delivery for the chat block. A game that uses the chat block
-- requires it from one server script and one client script; it gives back an empty table.
-- On both sides it declares the remote events "ChatSay" { text: string } (a client's line, at
-- most 4 a second) and "ChatLine" { name: string, text: string, tier: number } (a line shown to
-- every client). The server hands each "ChatSay" to the chat block and broadcasts its lines; the
-- client shows the newest 6 lines for 20 seconds and a `chat` HUD input that sends them.
export type StdChat = {}
return (nil :: any) :: StdChat
