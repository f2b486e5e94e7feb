#pragma once
// The client's kit screens: one view state per kit that offers one, made at the kit's first
// view message and fed every later one at the session's clock (s); the player's answers go
// back as the kit's replies.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-blocks/kits/kit_view_state.h"

namespace morva::client {

struct ClientSession;

/// The view states by kit name.
struct KitScreens {
    std::map<std::string, std::unique_ptr<blocks::KitViewState>, std::less<>> by_kit;
};

/// Applies a kit's view message at the session's clock; false when no kit of that name has a
/// view state (the message then goes to the view as it is).
bool apply_kit_view(ClientSession& session, const dravo::net::ui::kind::KitView& view);

/// The kit's screen, or null before its first view message.
blocks::KitViewState* kit_screen(ClientSession& session, std::string_view kit);

/// The kit's reply carrying a screen's answer values.
dravo::net::ui_reply::KitReply kit_reply(std::string_view kit, schema::ValueList values);

/// The back gesture on the kit's screen at the session's clock: the reply to send, or none
/// when back does not apply.
std::optional<dravo::net::ui_reply::KitReply> kit_screen_back(ClientSession& session,
                                                              std::string_view kit);

}  // namespace morva::client
