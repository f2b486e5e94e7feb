#pragma once
// Fill bots in the room tick: bot players without a connection that the room joins, one every
// 4 game seconds, up to the number the game asks for (the "bots" block's `fill_to`) within
// what host control allows and the effective player limit, and takes out, newest first, as
// people come and go. Each tick every fill bot sees the world, decides its input as a person
// would and answers the menus the game holds open for it.

namespace dravo::game {
struct TickOutput;
}

namespace dravo::server {

struct Room;

/// The fill rule of one tick, before the game step: takes bots out or joins one.
void fill_bots_step(Room& room);

/// Each fill bot's input and UI answers for the tick about to run, in the bots' order.
void drive_fill_bots(Room& room);

/// Keeps the tick's UI messages for fill bots in the bots' own copies of their menus, before
/// the routing drops them (a bot has no session).
void keep_fill_bot_ui(Room& room, const game::TickOutput& out);

/// A rebuilt game has none of the old bots: forgets them without leave calls or lines and
/// clears the last join (names go on counting).
void forget_fill_bots(Room& room);

}  // namespace dravo::server
