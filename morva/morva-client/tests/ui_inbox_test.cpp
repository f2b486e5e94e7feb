// Prompt pacing on the host's clock, menus in and out of the view, prompts that are never shown.

#include "morva/morva-client/ui_inbox.h"

#include <gtest/gtest.h>

#include "lib/blake3/blake3.h"
#include "morva/morva-client/session.h"

namespace morva::client {
namespace {

namespace ui = dravo::net::ui;

ui::MenuDto menu(std::uint32_t id) { return ui::MenuDto{id, "m", {}}; }

struct Prompts {
    ClientSession s = new_client_session("ann");
    std::vector<ClientOutput> last;

    Prompts() {
        message::Welcome w;
        w.tick_hz = 30;
        w.bundle_digest = blake3::hash(std::span<const std::uint8_t>{});
        on_server_message(s, w, 0);
        take_package(s, dravo::package::Package{});
        message::Snapshot first;
        first.update.tick = 1;
        send(first, 0);
    }
    void send(SessionMessage m, std::uint64_t at) { last = on_server_message(s, std::move(m), at); }
    void at(std::uint64_t t) { send(message::Remote{"tick", {}}, t); }
    void ui_message(dravo::net::UiMessageDto m, std::uint64_t t) {
        send(message::Ui{std::move(m)}, t);
    }
    std::optional<std::uint32_t> shown() const {
        const auto& c = s.ui.prompts.current;
        return c ? std::optional(c->menu.menu) : std::nullopt;
    }
};

TEST(ClientPrompts, PacingOnTheHostClock) {
    Prompts p;
    p.ui_message(ui::kind::OpenOptional{menu(1)}, 1000);
    EXPECT_TRUE(p.s.ui_inbox.empty());  // waits in the queue
    p.at(9999);
    EXPECT_FALSE(p.shown());  // not before 10 s of play
    p.at(10'000);
    EXPECT_EQ(p.shown(), 1u);
    ASSERT_EQ(p.s.ui_inbox.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ui::kind::Open>(p.s.ui_inbox.back()));
    p.ui_message(ui::kind::OpenOptional{menu(2)}, 11'000);  // waits while 1 shows
    p.ui_message(ui::kind::Close{1}, 12'000);
    EXPECT_FALSE(p.shown());
    p.at(71'999);
    EXPECT_FALSE(p.shown());  // a new prompt waits 60 s after the last went away
    p.at(72'000);
    EXPECT_EQ(p.shown(), 2u);
    // A menu pushes the shown prompt back; it shows again 2 s after the menu closed, without
    // the 60 s wait and without counting again.
    p.ui_message(ui::kind::Open{menu(9)}, 73'000);
    EXPECT_FALSE(p.shown());
    ASSERT_GE(p.s.ui_inbox.size(), 2u);  // the prompt's close, then the menu
    EXPECT_TRUE(std::holds_alternative<ui::kind::Close>(p.s.ui_inbox[p.s.ui_inbox.size() - 2]));
    EXPECT_TRUE(std::holds_alternative<ui::kind::Open>(p.s.ui_inbox.back()));
    p.ui_message(ui::kind::Close{9}, 74'000);
    EXPECT_TRUE(p.s.ui.open_menus.empty());
    p.at(75'999);
    EXPECT_FALSE(p.shown());
    p.at(76'000);
    EXPECT_EQ(p.shown(), 2u);
    EXPECT_EQ(p.s.ui.prompts_shown, 2u);
    // A third new prompt shows; a fourth is answered as closed without being shown.
    p.ui_message(ui::kind::Close{2}, 77'000);
    p.ui_message(ui::kind::OpenOptional{menu(3)}, 77'000);
    p.ui_message(ui::kind::OpenOptional{menu(4)}, 77'000);
    p.at(137'000);
    EXPECT_EQ(p.shown(), 3u);
    p.ui_message(ui::kind::Close{3}, 138'000);
    p.at(198'000);
    ASSERT_EQ(p.last.size(), 1u);
    EXPECT_EQ(std::get<output::UiReply>(p.last[0]).reply, (UiReplyOut{4}));
    EXPECT_FALSE(p.shown());
}

TEST(ClientPrompts, MenusAndQueuedPromptsAcrossMessages) {
    Prompts p;
    p.ui_message(ui::kind::OpenOptional{menu(5)}, 100);
    p.ui_message(ui::kind::Update{menu(5)}, 200);  // a waiting prompt: the view hears nothing
    p.ui_message(ui::kind::Close{5}, 300);         // never shown: goes silently
    EXPECT_TRUE(p.s.ui_inbox.empty());
    EXPECT_TRUE(p.s.ui.prompts.queue.empty());
    p.ui_message(ui::kind::Open{menu(7)}, 400);
    p.ui_message(ui::kind::Toast{"hi", ""}, 500);
    p.ui_message(ui::kind::Close{7}, 600);
    ASSERT_EQ(p.s.ui_inbox.size(), 3u);
    EXPECT_TRUE(p.s.ui.open_menus.empty());
    // A new Welcome empties the queue and the open menus.
    p.ui_message(ui::kind::OpenOptional{menu(8)}, 700);
    p.ui_message(ui::kind::Open{menu(9)}, 800);
    message::Welcome w;
    w.tick_hz = 30;
    w.bundle_digest = blake3::hash(std::span<const std::uint8_t>{});
    p.send(w, 900);
    EXPECT_TRUE(p.s.ui.prompts.queue.empty());
    EXPECT_TRUE(p.s.ui.open_menus.empty());
    EXPECT_TRUE(p.s.ui_inbox.empty());
}

}  // namespace
}  // namespace morva::client
