#pragma once
// Fill bots in the room tick: bot players without a connection that the room joins, one every
// 4 game seconds, up to the number the game asks for (the "bots" block's `fill_to`) within
// what host control allows and the effective player limit, and takes out, newest first, as
// people come and go. Until bot drivers exist, bots send no input.

namespace dravo::server {

struct Room;

/// The fill rule of one tick, before the game step: takes bots out or joins one.
void fill_bots_step(Room& room);

/// A rebuilt game has none of the old bots: forgets them without leave calls or lines and
/// clears the last join (names go on counting).
void forget_fill_bots(Room& room);

}  // namespace dravo::server
