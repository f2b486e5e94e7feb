/*
 * Server UI messages take one of two ways here: handle_ui passes menus and other messages on to
 * the view's inbox, while an optional prompt goes into a queue that prompt_tick later shows from
 * the front. Both work on the same PromptQueue and read the time from session.clock_ms, so the
 * clock must be current before either runs. Through handle_ui a prompt number is in the queue or
 * in current, not in both.
 */
#include "morva/morva-client/ui_inbox.h"

#include <algorithm>

#include "morva/morva-client/session.h"

namespace morva::client {

namespace ui = dravo::net::ui;

namespace {

constexpr std::uint64_t play_before_prompts_ms = 10'000;
constexpr std::uint64_t idle_before_prompt_ms = 2'000;
constexpr std::uint64_t between_new_prompts_ms = 60'000;
constexpr std::uint64_t hurt_busy_ms = 8'000;
constexpr std::uint64_t shot_busy_ms = 5'000;
constexpr std::uint32_t new_prompts_per_session = 3;

bool queued(const PromptQueue& q, std::uint32_t menu) {
    return std::any_of(q.queue.begin(), q.queue.end(),
                       [&](const QueuedPrompt& p) { return p.menu.menu == menu; });
}

// The shown prompt goes back to the front of the queue, to show again when the player is free.
void hide_prompt(ClientSession& session) {
    PromptQueue& q = session.ui.prompts;
    if (!q.current) return;
    QueuedPrompt back = std::move(*q.current);
    q.current.reset();
    // Spares the prompt the 60 s wait and a second count against the session limit when
    // prompt_tick shows it again.
    back.shown_before = true;
    const std::uint32_t menu = back.menu.menu;
    q.queue.push_front(std::move(back));
    q.closed = true;
    q.closed_at = session.clock_ms;
    q.idle = false;
    // handle_ui appends the menu's Open after this, so the view takes the prompt down before the
    // menu comes up.
    session.ui_inbox.push_back(ui::kind::Close{menu});
}

bool busy(const ClientSession& session) {
    if (!session.ui.open_menus.empty()) return true;
    // The end is exclusive: a shot at 1000 ms keeps the player busy up to 5999, and at 6000 it no
    // longer counts.
    if (session.client && session.client->feedback.last_local_shot &&
        session.clock_ms < session.client->feedback.last_local_shot->at_ms + shot_busy_ms) {
        return true;
    }
    return session.hurt_at && session.clock_ms < *session.hurt_at + hurt_busy_ms;
}

}  // namespace

void queue_prompt(PromptQueue& q, ui::MenuDto menu, std::uint64_t now) {
    for (QueuedPrompt& p : q.queue) {
        if (p.menu.menu == menu.menu) {
            // The entry keeps its place and its shown_before, so a pushed-back prompt that is
            // offered again is not counted as new.
            p.menu = std::move(menu);
            p.queued_at = now;
            return;
        }
    }
    q.queue.push_back(QueuedPrompt{std::move(menu), now, false});
}

void update_prompt(PromptQueue& q, const ui::MenuDto& menu) {
    for (QueuedPrompt& p : q.queue) {
        if (p.menu.menu == menu.menu) p.menu = menu;
    }
    if (q.current && q.current->menu.menu == menu.menu) q.current->menu = menu;
}

void close_prompt(PromptQueue& q, std::uint32_t menu, std::uint64_t now) {
    std::erase_if(q.queue, [&](const QueuedPrompt& p) { return p.menu.menu == menu; });
    if (q.current && q.current->menu.menu == menu) {
        q.current.reset();
        q.closed = true;
        q.closed_at = now;
        q.idle = false;
    }
}

void handle_ui(ClientSession& session, dravo::net::UiMessageDto message) {
    PromptQueue& q = session.ui.prompts;
    const auto* kit_view = std::get_if<ui::kind::KitView>(&message);
    if (kit_view && apply_kit_view(session, *kit_view)) return;
    if (auto* open = std::get_if<ui::kind::Open>(&message)) {
        session.ui.open_menus.insert(open->menu.menu);
        hide_prompt(session);
    } else if (auto* update = std::get_if<ui::kind::Update>(&message)) {
        const bool waiting = queued(q, update->menu.menu);
        update_prompt(q, update->menu);
        if (waiting) return;
    } else if (auto* close = std::get_if<ui::kind::Close>(&message)) {
        // A prompt that a menu pushed back also ends here; hide_prompt has already sent the view
        // its Close.
        if (queued(q, close->menu)) {
            close_prompt(q, close->menu, session.clock_ms);  // never shown: goes silently
            return;
        }
        session.ui.open_menus.erase(close->menu);
        close_prompt(q, close->menu, session.clock_ms);
    } else if (auto* prompt = std::get_if<ui::kind::OpenOptional>(&message)) {
        if (!q.current || q.current->menu.menu != prompt->menu.menu) {
            queue_prompt(q, std::move(prompt->menu), session.clock_ms);
            return;
        }
        update_prompt(q, prompt->menu);
        // update_prompt has to copy the menu before it is moved out here. prompt points into
        // message, so it must not be used past this assignment.
        message = ui::kind::Update{std::move(prompt->menu)};
    }
    session.ui_inbox.push_back(std::move(message));
}

std::vector<UiReplyOut> prompt_tick(ClientSession& session) {
    PromptQueue& q = session.ui.prompts;
    const std::uint64_t now = session.clock_ms;
    if (!session.client || !session.client->last_tick ||
        !std::holds_alternative<state::Playing>(session.state)) {
        q.idle = false;
        return {};
    }
    if (!q.started_at) q.started_at = now;
    if (busy(session) || q.current) {
        q.idle = false;
        return {};
    }
    if (!q.idle) {
        q.idle = true;
        q.idle_since = now;
    }
    if (q.queue.empty() || now < *q.started_at + play_before_prompts_ms ||
        now < q.idle_since + idle_before_prompt_ms) {
        return {};
    }
    // Only the front is looked at, so a new prompt still waiting holds back those behind it. After
    // one closed at 12000 ms, the next new one can show at 72000.
    if (q.closed && !q.queue.front().shown_before && now < q.closed_at + between_new_prompts_ms) {
        return {};
    }
    QueuedPrompt front = std::move(q.queue.front());
    q.queue.pop_front();
    // A prompt over the limit has sat through the same waits; it leaves the queue and is answered,
    // one per call, and the view hears nothing.
    if (!front.shown_before && session.ui.prompts_shown >= new_prompts_per_session) {
        return {UiReplyOut{front.menu.menu}};
    }
    if (!front.shown_before) ++session.ui.prompts_shown;
    front.shown_before = false;
    session.ui_inbox.push_back(ui::kind::Open{front.menu});
    q.current = std::move(front);
    return {};
}

}  // namespace morva::client
