#pragma once
// Chat on its way through the room: the commands that belong to the server (voice commands on
// every server; reports and moderator commands on hosted ones), each chat line rendered for
// its receiver (lines of blocked accounts withheld, the less strict text for unrestricted
// receivers), the recent chat kept as a report's context, and the server's own chat lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-net/messages/server_message.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The chat line remote: "ChatLine" with the speaker's name, the text and the integer 0.
net::ServerMessage::Remote make_chat_line(std::string sender, std::string text);

/// Offers the text of a joined player's "ChatSay" to the server's chat commands; true when one
/// took it (and answered the sender), false when it goes on to the game's scripts.
bool handle_chat_say(Room& room, net::ConnId conn, std::string_view text);

/// Who a chat line is from: the speaker's joined session (null for a line no player spoke),
/// and for a "/me" action, which travels without a name, the line the speaker typed.
struct LineSpeaker {
    /// The speaker's player key, present when a joined player spoke.
    std::optional<std::uint32_t> player_id;
    std::optional<std::int64_t> account;
    std::string name;
    std::optional<std::string> typed_action;
};

/// The speaker record of a joined player's session (none for null).
LineSpeaker line_speaker(const SessionPlayer* player,
                         std::optional<std::string> typed_action = std::nullopt);

/// The action of a typed "/me" line: what follows "/me" and a run of ASCII white space; none
/// for any other line or an empty action.
std::optional<std::string_view> me_action(std::string_view typed);

/// The form of a remote that one receiver gets: a chat line from an account the receiver
/// blocked or from a player the receiver muted is withheld (none); an unrestricted receiver
/// gets the speaker's less strictly filtered text (for an action, the speaker's name and the
/// action in that form). Any other remote is returned unchanged.
std::optional<net::ServerMessage::Remote> relay_remote(Room& room, net::ConnId receiver,
                                                       net::ServerMessage::Remote remote,
                                                       const LineSpeaker& speaker);

/// The speaker's text as a viewer with the strict-chat flag sees it: for an action the
/// speaker's name and the action, else the line's text.
std::string speaker_text(const Room& room, const LineSpeaker& speaker, const std::string& text,
                         bool restricted);

/// Appends a line to the chat history, dropping the oldest past `chat_history_lines`.
void push_chat_history(Room& room, std::string line);

}  // namespace dravo::server
