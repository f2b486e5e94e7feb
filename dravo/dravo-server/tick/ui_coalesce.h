#pragma once
// One tick's UI messages thinned before they go to the clients, so that no single script call
// (999 level-ups at once, a quest finished with all its steps) fills a client's send queue of
// 256 messages and has it closed. What a later message of the same tick replaces on the
// client is not sent: a banner (the client shows one banner at a time, the newest), the theme,
// and an update of a menu that the same tick updates again before it closes or opens it anew.
// Toasts and share moments, which the client queues one after the other, are bounded: the
// last `notices_per_tick` of one player's tick go. Every other message goes as it stands, in
// order; fill bots, which read the messages themselves, are not thinned.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "dravo/dravo-net/messages/ui_message.h"

namespace dravo::server {

/// One UI message of the tick for the player with that key (the game host's own pairs).
using TickUi = std::pair<std::uint32_t, net::UiMessageDto>;

/// Toasts and share moments that one player's client is sent in one tick at most.
inline constexpr std::size_t notices_per_tick = 16;

/// Thins the tick's UI messages as above: one flag per message, in order, true for those sent.
std::vector<bool> ui_to_send(std::span<const TickUi> ui);

}  // namespace dravo::server
