#pragma once
// The client's UI inbox: the server's UI messages wait in `ui_inbox` for the view, in arrival
// order. On the way the session tracks which menus are open and holds prompts back until the
// player is free: a prompt shows only after 10 s of play, 2 s of idleness, with no menu open,
// not while hurt (8 s), and a prompt never shown before waits 60 s after the last one went
// away; at most three different prompts are shown per session, later ones are answered as
// closed. All times are the host's clock (ms).

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"

namespace morva::client {

struct ClientSession;

/// A prompt waiting to be shown.
struct QueuedPrompt {
    dravo::net::ui::MenuDto menu;
    std::uint64_t queued_at = 0;
    bool shown_before = false;
};

/// The prompts the server offered and the one on screen.
struct PromptQueue {
    /// The first prompt step while playing (ms).
    std::optional<std::uint64_t> started_at;
    bool idle = false;
    std::uint64_t idle_since = 0;
    /// When a shown prompt last went away (ms).
    bool closed = false;
    std::uint64_t closed_at = 0;
    std::deque<QueuedPrompt> queue;
    std::optional<QueuedPrompt> current;
};

/// The session's UI state.
struct UiState {
    /// Menus the server opened and has not closed (menu numbers).
    std::set<std::uint32_t> open_menus;
    PromptQueue prompts;
    /// Prompts shown for the first time in this session.
    std::uint32_t prompts_shown = 0;
};

/// A prompt the session closed without showing it: the reply the server gets.
using UiReplyOut = dravo::net::ui_reply::MenuClose;

/// Takes one UI message (states AwaitingBundle, Playing and Rejoining): menus open, update and
/// close; prompts wait in the queue; every other message goes to the view unchanged.
void handle_ui(ClientSession& session, dravo::net::UiMessageDto message);

/// The prompt step after every server message: shows the front prompt when the player is
/// free, or answers one that may no longer be shown.
std::vector<UiReplyOut> prompt_tick(ClientSession& session);

/// Puts the prompt at the back, or replaces the menu of a queued one with its number.
void queue_prompt(PromptQueue& queue, dravo::net::ui::MenuDto menu, std::uint64_t now);

/// Replaces the menu of every queued prompt, and of the current one, with its number.
void update_prompt(PromptQueue& queue, const dravo::net::ui::MenuDto& menu);

/// Removes the prompts with this number; the current one goes away at `now`.
void close_prompt(PromptQueue& queue, std::uint32_t menu, std::uint64_t now);

}  // namespace morva::client
