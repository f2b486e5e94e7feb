#pragma once
// Moderator commands: players with the moderator or owner role kick, ban, unban, promote and
// demote players and read the recent console lines by chat command; each effect is answered to
// the sender alone, and bans and role changes are told to a controlling host as host lines.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dravo/dravo-server/room/room.h"
#include "morva/morva-moderation/chat_command.h"

namespace dravo::server {

/// The first joined session whose display name is `name` (full Unicode lower case), else whose
/// account handle is `name` without one leading "@"; in connection order. (Moderators type
/// names loosely; the room's own lookups compare exact bytes.)
std::optional<std::pair<net::ConnId, Session*>> find_player_by_name(Room& room,
                                                                    std::string_view name);

/// How the server line of a player report begins; `/logs` leaves these lines out.
inline constexpr std::string_view report_line_start = "report by account ";

/// Sends a session the chat line `text` with an empty sender name.
void send_chat_line(Room& room, net::ConnId key, const std::string& text);

/// Runs one command of a sender who may give it.
void run_moderator_command(Room& room, net::ConnId sender, Role role,
                           const morva::moderation::ModCommand& command);

/// The `Mod` and `Unmod` commands.
void set_player_role(Room& room, net::ConnId sender, Role role, const std::string& name,
                     bool make_mod);

/// Handles a chat line of a joined session as a command: usage answers go back whatever the
/// role, players may not give commands and moderators may not change roles. False when the
/// line is no command.
bool handle_chat_command(Room& room, net::ConnId sender, std::string_view line);

}  // namespace dravo::server
