/*
 * Runs chat lines as moderation commands: a line is parsed, the sender's role is checked, and the
 * command then finds its target by name, changes the room and answers the sender. Commands aimed
 * at a joined player need a target of a strictly lower role. Bans are kept in two tables of the
 * room, one of accounts and one leading from a handle to its account. A kick may erase the
 * target's session, so what is needed from it is read before the kick.
 */
#include "dravo/dravo-server/room/moderator.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

#include "dravo/dravo-server/lines/host_lines.h"
#include "dravo/dravo-server/room/chat.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"

namespace dravo::server {
namespace {

using morva::moderation::ModCommand;
using morva::moderation::ModCommandKind;

// Uses the root locale so that the result does not depend on the machine's language; under Turkish
// rules, "I" would become a dotless letter. Ban keys and name lookups both pass through here and
// so agree on one form.
std::string lower(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// The target of a command, or the refusal already sent.
std::optional<std::pair<net::ConnId, Session*>> target_of(Room& room, net::ConnId sender, Role role,
                                                          const std::string& name) {
    // The lookup returns joined sessions only, so `player` can be dereferenced below and by the
    // callers.
    auto target = find_player_by_name(room, name);
    if (!target) {
        send_chat_line(room, sender, "no player called " + name);
        return std::nullopt;
    }
    // Equal roles are refused too: a moderator against a moderator gives 1 >= 1, while a moderator
    // against a player gives 0 >= 1 and passes. This also keeps senders from acting on themselves.
    if (static_cast<int>(target->second->player->role) >= static_cast<int>(role)) {
        send_chat_line(room, sender, "you may not do that to " + name);
        return std::nullopt;
    }
    // Nothing is sent between the lookup and this return, so the pointer is still good; callers
    // must finish with it before they send or kick.
    return target;
}

}  // namespace

std::optional<std::pair<net::ConnId, Session*>> find_player_by_name(Room& room,
                                                                    std::string_view name) {
    const std::string wanted = lower(name);
    // Display names are tried over the whole room before any handle, so a player shown as "Ann" is
    // found ahead of an earlier connection whose handle is "ann".
    for (auto& [key, session] : room.sessions) {
        if (session.player && session.player->display_name &&
            lower(*session.player->display_name) == wanted) {
            return std::pair{key, &session};
        }
    }
    // One "@" is dropped for the handle pass alone: "@Ann" looks for the handle "ann", and "@@ann"
    // for "@ann". The view points into `wanted`, which has to outlive it.
    const std::string_view handle =
        wanted.starts_with('@') ? std::string_view(wanted).substr(1) : std::string_view(wanted);
    for (auto& [key, session] : room.sessions) {
        const auto* player = session.player ? &*session.player : nullptr;
        if (player && player->profile.handle && lower(*player->profile.handle) == handle) {
            return std::pair{key, &session};
        }
    }
    return std::nullopt;
}

void send_chat_line(Room& room, net::ConnId key, const std::string& text) {
    send_to_session(room, key, net::ServerMessage{make_chat_line("", text)}, true);
}

void set_player_role(Room& room, net::ConnId sender, Role role, const std::string& name,
                     bool make_mod) {
    auto target = target_of(room, sender, role, name);
    if (!target) return;
    SessionPlayer& player = *target->second->player;
    // Setting a role the player already has is not refused: demoting a plain player sets `Player`
    // again and is answered as a change. `profile.role` is not touched.
    player.role = make_mod ? Role::Mod : Role::Player;
    const std::string text(role_text(player.role));
    // Host lines name players by account, so a change for a player without one is not told to the
    // host.
    if (const auto account = player.account()) {
        nlohmann::json line;
        line["role"] = {{"account", *account}, {"role", text}};
        write_host_line(line.dump());
    }
    send_chat_line(room, sender, name + " is now " + text);
}

void run_moderator_command(Room& room, net::ConnId sender, Role role, const ModCommand& command) {
    switch (command.kind) {
        case ModCommandKind::Kick: {
            auto target = target_of(room, sender, role, command.name);
            if (!target) return;
            kick_session(room, target->first, "kicked by a moderator");
            // The target may dangle after the kick, so the answer takes the name from the command.
            send_chat_line(room, sender, "kicked " + command.name);
            return;
        }
        case ModCommandKind::Ban: {
            auto target = target_of(room, sender, role, command.name);
            if (!target) return;
            const SessionPlayer& player = *target->second->player;
            // The tables are filled before the kick because `player` points into the session that
            // the kick may erase. A player without an account leaves no entry and no host line.
            if (const auto account = player.account()) {
                room.banned_accounts.insert(*account);
                if (player.profile.handle) {
                    // The key has the lower-cased form that an unban looks up, so banning the
                    // handle "Ann" stores "ann", and an unban of "@ANN" finds it.
                    room.banned_handles[lower(*player.profile.handle)] = *account;
                }
                nlohmann::json line;
                line["ban"] = {{"account", *account}};
                write_host_line(line.dump());
            }
            kick_session(room, target->first, "banned from this game");
            send_chat_line(room, sender, "banned " + command.name);
            return;
        }
        case ModCommandKind::Unban: {
            // A ban this room made for the handle ends here too, so the player can come back
            // without waiting for the host.
            const std::string key = lower(command.name);
            const std::string handle = key.starts_with('@') ? key.substr(1) : key;
            if (const auto banned = room.banned_handles.find(handle);
                banned != room.banned_handles.end()) {
                // The account is read through the iterator, so this has to come before the
                // handle's entry is erased.
                room.banned_accounts.erase(banned->second);
                room.banned_handles.erase(banned);
            }
            // The host is told even when this room held no such ban, and it gets the command's
            // name, not the lower-cased key.
            nlohmann::json line;
            line["unban"] = {{"handle", command.name}};
            write_host_line(line.dump());
            send_chat_line(room, sender, "unbanned " + command.name);
            return;
        }
        case ModCommandKind::Mod:
        case ModCommandKind::Unmod:
            set_player_role(room, sender, role, command.name, command.kind == ModCommandKind::Mod);
            return;
        case ModCommandKind::Logs: {
            // Reports stay between the reporter and the platform's moderators.
            const auto lines = room.feed.ring;
            // The loop runs over a copy, so lines that reach the feed during the sends do not
            // disturb it.
            for (const std::string& text : lines) {
                if (!text.starts_with(report_line_start)) send_chat_line(room, sender, text);
            }
            return;
        }
    }
}

bool handle_chat_command(Room& room, net::ConnId sender, std::string_view line) {
    const HeldSession session(room, sender);
    if (!session || !session->player) return false;
    auto parsed = morva::moderation::parse_chat_command(line);
    if (!parsed) return false;
    if (auto* usage = std::get_if<morva::moderation::ChatUsage>(&*parsed)) {
        send_chat_line(room, sender, usage->text);
        return true;
    }
    const ModCommand& command = std::get<ModCommand>(*parsed);
    const Role role = session->player->role;
    const bool role_change =
        command.kind == ModCommandKind::Mod || command.kind == ModCommandKind::Unmod;
    // For an unban or the logs, which have no target session, this is the one role check; the
    // other commands are checked again against their target. A refusal still returns true, because
    // the line was a command.
    if (role == Role::Player || (role == Role::Mod && role_change)) {
        send_chat_line(room, sender, "you may not do that here");
        return true;
    }
    run_moderator_command(room, sender, role, command);
    return true;
}

}  // namespace dravo::server
