/*
 * Handles chat in both directions. A line typed by a player goes through `handle_chat_say`, which
 * tries the voice command, then the report command, then hands the text to the remaining chat
 * commands. A `ChatLine` on its way out goes through `relay_remote` once per receiver, which drops
 * it for viewers who blocked or muted the speaker and otherwise fits the text to the viewer. The
 * two meet in the room's chat history, whose latest lines are attached to each report.
 */
#include "dravo/dravo-server/room/chat.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/lines/host_lines.h"
#include "dravo/dravo-server/room/moderator.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "morva/morva-moderation/report_command.h"

namespace dravo::server {
namespace {

using morva::schema::Value;

// Only a sender with an account can report; guests and players without one get a line saying why.
// An accepted report leaves as one JSON host line, is noted in the feed and is confirmed to the
// sender.
void report(Room& room, net::ConnId conn, const morva::moderation::ReportCommand& command) {
    const HeldSession session(room, conn);
    if (!session || !session->player) return;
    const SessionPlayer& sender = *session->player;
    if (sender.guest) {
        send_chat_line(room, conn, "sign up to report players");
        return;
    }
    const auto account = sender.account();
    if (!account) {
        send_chat_line(room, conn, "reports go through the platform");
        return;
    }
    // Stays null when no player has that name or the player has no account; the typed name is
    // written in either case.
    nlohmann::json target = nullptr;
    if (auto found = find_player_by_name(room, command.name)) {
        if (const auto target_account = found->second->player->account()) target = *target_account;
    }
    nlohmann::json context = nlohmann::json::array();
    for (const std::string& line : room.chat_history) context.push_back(line);
    nlohmann::json line;
    line["report"] = {
        {"context", std::move(context)},
        {"name", command.name},
        {"reason", std::string(morva::moderation::report_reason_word(command.reason))},
        {"reporter", *account},
        {"target", std::move(target)},
        {"text", command.text}};
    // Without an indent the JSON is a single line, with line breaks in the text escaped. Chat may
    // hold invalid UTF-8, on which the default handler would throw; `replace` writes a substitute
    // character instead.
    write_host_line(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    game::feed_print(room.feed, room.host.world.tick,
                     fmt::format("{}{} on {}", report_line_start, *account, command.name));
    send_chat_line(room, conn, "thanks: your report went to the moderators");
}

}  // namespace

net::ServerMessage::Remote make_chat_line(std::string sender, std::string text) {
    return {"ChatLine",
            {Value::string(std::move(sender)), Value::string(std::move(text)), Value::integer(0)}};
}

// True means the text was used up here as a command, even if it was malformed and only earned its
// usage line.
bool handle_chat_say(Room& room, net::ConnId conn, std::string_view text) {
    if (auto voice = morva::moderation::parse_voice_command(text)) {
        if (const auto* usage = std::get_if<std::string>(&*voice)) {
            send_chat_line(room, conn, *usage);
        } else {
            send_chat_line(
                room, conn,
                apply_voice_command(room, conn, std::get<morva::moderation::VoiceCommand>(*voice)));
        }
        // Sent after a usage line too, not only after a command that was applied.
        send_voice_on(room, conn);
        return true;
    }
    if (auto parsed = morva::moderation::parse_report_command(text)) {
        if (const auto* usage = std::get_if<std::string>(&*parsed)) {
            send_chat_line(room, conn, *usage);
        } else {
            report(room, conn, std::get<morva::moderation::ReportCommand>(*parsed));
        }
        return true;
    }
    return handle_chat_command(room, conn, text);
}

// "/me  waves" gives "waves", while "/me", "/me " and "/men" give nothing. The result is a view
// into `typed` and must not outlive it.
std::optional<std::string_view> me_action(std::string_view typed) {
    constexpr std::string_view me = "/me";
    if (!typed.starts_with(me)) return std::nullopt;
    std::size_t at = me.size();
    // Space and the bytes 9 to 13, independent of the locale.
    const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (at >= typed.size() || !is_space(typed[at])) return std::nullopt;
    while (at < typed.size() && is_space(typed[at])) ++at;
    if (at == typed.size()) return std::nullopt;
    return typed.substr(at);
}

// Without a player the speaker is empty, so `relay_remote` finds nobody to block or mute and
// `speaker_text` returns the text unchanged.
LineSpeaker line_speaker(const SessionPlayer* player, std::optional<std::string> typed_action) {
    if (player == nullptr) return {};
    return {player->player_id, player->account(), player->display_name.value_or(""),
            std::move(typed_action)};
}

std::string speaker_text(const Room& room, const LineSpeaker& speaker, const std::string& text,
                         bool restricted) {
    if (!speaker.player_id) return text;
    if (!speaker.typed_action) {
        return game::player_text_for_viewer(room.host, *speaker.player_id, text, restricted);
    }
    // The lookup takes the line as typed, with its "/me", and the shown form is rebuilt from the
    // answer: "/me waves" from Ada becomes "Ada waves".
    const std::string form = game::player_text_for_viewer(room.host, *speaker.player_id,
                                                          *speaker.typed_action, restricted);
    const auto action = me_action(form);
    if (!action) return text;
    return speaker.name + " " + std::string(*action);
}

// An empty result means this receiver gets nothing. `remote` is a copy, so fitting it to one
// viewer does not change what the next one sees.
std::optional<net::ServerMessage::Remote> relay_remote(Room& room, net::ConnId receiver,
                                                       net::ServerMessage::Remote remote,
                                                       const LineSpeaker& speaker) {
    // Other remotes pass untouched. The check also ensures that both values are strings before the
    // text is read below.
    if (remote.name != "ChatLine" || remote.values.size() < 2 || !remote.values[0].as_str() ||
        !remote.values[1].as_str()) {
        return remote;
    }
    bool restricted = false;
    if (const HeldSession session(room, receiver); session && session->player) {
        const SessionPlayer& viewer = *session->player;
        if (speaker.account && viewer.blocked.contains(*speaker.account)) return std::nullopt;
        // Blocks go by account, mutes by player id, so a speaker without an account can still be
        // muted.
        const auto& muted = viewer.voice.muted;
        if (speaker.player_id &&
            std::find(muted.begin(), muted.end(), *speaker.player_id) != muted.end()) {
            return std::nullopt;
        }
        restricted = viewer.restricted;
    }
    remote.values[1] =
        Value::string(speaker_text(room, speaker, *remote.values[1].as_str(), restricted));
    return remote;
}

// The oldest lines are dropped after the new one is added, so the history never ends above
// `chat_history_lines`.
void push_chat_history(Room& room, std::string line) {
    room.chat_history.push_back(std::move(line));
    while (room.chat_history.size() > chat_history_lines) room.chat_history.pop_front();
}

}  // namespace dravo::server
