// Dispatch of client events to their script handlers.

#include "dravo/dravo-script/host/inbound.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Turns events from the other side into tasks at the current tick; the listeners are queued here,
// not called. Remote, menu and panel events are checked first, and a refused one leaves at most a
// throttled log line. For an accepted event the arguments are built in the VM under a protected
// call, then one task is scheduled for each listener of a script that is not paused. Drop marks,
// menu handles and panel handlers live in the script state and outlast a single dispatch, so
// forget_inbound_player has to clear them for a player.
constexpr std::uint64_t k_drop_line_seconds = 10;

// The index is checked before use, so a handler whose script index is out of range is treated like
// one of a paused script.
bool runs(const ScriptHost& host, std::size_t script) {
    return script < host.scripts.size() && !host.scripts[script].paused;
}

// Unicode's blocks of combining marks. Such a character draws over the one before it, which
// matters at the start of a quoted text.
bool combining_mark(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// Control characters, line and paragraph separators, zero-width characters, direction controls and
// the byte order mark. Written raw, they could break a log line, hide part of it or change its
// reading order.
bool unprintable(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The first UTF-8 character at `pos`, or none for a byte that starts no valid character.
std::optional<char32_t> next_char(std::string_view text, std::size_t& pos) {
    // `pos` must lie inside the text. The high bits of the lead byte give the length: 0xC3 >> 5 is
    // 6, so two bytes, while a continuation byte such as 0x80 matches no case and gives 0.
    auto byte = static_cast<unsigned char>(text[pos]);
    std::size_t length = byte < 0x80         ? 1
                         : (byte >> 5) == 6  ? 2
                         : (byte >> 4) == 14 ? 3
                         : (byte >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || pos + length > text.size()) return std::nullopt;
    // The mask keeps the payload bits of the lead byte, 0x1F for two bytes. For 0xC3 0xA9 that
    // leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        auto more = static_cast<unsigned char>(text[pos + i]);
        if ((more >> 6) != 2) return std::nullopt;
        c = (c << 6) | (more & 0x3F);
    }
    // The smallest code point each length may encode, indexed by length. It refuses overlong
    // forms: 0xC0 0x80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused
    // with them.
    static constexpr char32_t k_smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < k_smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    // `pos` moves only on success; after a failure the caller has to step on itself or it would
    // loop on the same byte.
    pos += length;
    return c;
}

// The drop mark rule: true (and the mark moved to now) when a line may be written.
bool take_mark(std::optional<std::uint64_t>& mark, std::uint64_t now, std::uint32_t tick_hz) {
    // The window in ticks. At 20 ticks a second it is 200, so after a line at tick 100 the next
    // may come at tick 300.
    std::uint64_t window = static_cast<std::uint64_t>(tick_hz) * k_drop_line_seconds;
    // A tick earlier than the mark counts as no time passed, since the unsigned difference would
    // wrap to a huge number. The mark stays put on a refusal, so a steady stream of drops still
    // gets one line per window.
    if (mark && (now > *mark ? now - *mark : 0) < window) return false;
    mark = now;
    return true;
}

// How a drop line names the sender of a remote event.
std::string sender_text(const morva::world::World& world, std::optional<std::uint32_t> from) {
    if (!from) return "server";
    if (auto kind = world.registry.known.player) {
        auto values = morva::world::get_component(world, *from, *kind);
        if (values && !values->empty()) {
            // The first field of the player component serves as the name if it is text; otherwise
            // the sender is named by entity number.
            if (const std::string* name = values->front().as_str()) {
                return quoted_client_text(*name);
            }
        }
    }
    return fmt::format("entity {}", *from);
}

// Lives for one dispatch and only borrows; `state` is the host's own script state, so changes made
// through it persist.
struct Dispatch {
    ScriptHost& host;
    const morva::world::World& world;
    ScriptState& state;

    void drop_remote(const inbound::Remote& event, bool declared, std::string_view error) {
        // Undeclared events share one mark under an empty name, so a sender using many unknown
        // names gets one line per window and adds one map entry, not one for each name.
        auto key = std::pair{event.from, declared ? event.message.event : std::string()};
        auto found = state.remote.drop_marks.find(key);
        std::optional<std::uint64_t> mark;
        if (found != state.remote.drop_marks.end()) mark = found->second;
        if (!take_mark(mark, state.tick, state.tick_hz)) return;
        // Stored only when a line is written; a throttled drop leaves the map as it was.
        state.remote.drop_marks[key] = *mark;
        state.log_lines.push_back(
            fmt::format("remote dropped: {} {}: {}", sender_text(world, event.from),
                        quoted_client_text(event.message.event), base::escape_controls(error)));
    }

    void remote(const inbound::Remote& event) {
        RemoteRegistry& registry = state.remote;
        auto found = registry.events.find(event.message.event);
        if (found == registry.events.end()) {
            drop_remote(event, false, "no such remote event");
            return;
        }
        const RemoteEventSchema& schema = found->second;
        // Malformed messages end here, before the rate limiter, so they do not count against the
        // sender's rate.
        auto values = morva::world::package::check_remote_message(
            morva::world::package::RemoteEvent{schema.name, schema.fields}, event.message);
        if (!values) {
            drop_remote(event, true, values.error());
            return;
        }
        // Only a server needs a sender, a rate limit and masked texts; on a client the event goes
        // straight to the handlers.
        if (!state.client_side) {
            if (!event.from) {
                drop_remote(event, true, "no sending player");
                return;
            }
            // The limiter is made on the first event that needs it, because the tick rate comes
            // from the world and not from the registry.
            if (!registry.rates) registry.rates = morva::world::event_rate_limiter(world.tick_hz);
            if (!morva::world::allow_event(*registry.rates, *event.from, schema.name, schema.rate,
                                           state.tick)) {
                drop_remote(event, true, "over the rate limit");
                return;
            }
            // Masks the texts in place, so it has to come before the arguments are built or
            // handlers would get the raw text.
            mask_client_texts(state.texts, *event.from, schema.name, *values);
        }
        // The fields and the matching handlers are copied before the VM runs, so the loop below
        // does not depend on the registry staying unchanged.
        std::vector<morva::schema::FieldDef> fields = schema.fields;
        std::vector<RemoteHandler> handlers;
        for (const RemoteHandler& handler : registry.handlers) {
            if (handler.event == schema.name && runs(host, handler.script)) {
                handlers.push_back(handler);
            }
        }
        for (const RemoteHandler& handler : handlers) {
            // Built afresh for each handler, so one handler's changes to its arguments do not show
            // up in the next one's.
            std::vector<luau::Value> call_args;
            auto built = luau::protected_call(*host.lua, [&](lua_State* l) {
                if (!state.client_side) {
                    // On the server an event without a sender has already been dropped, so `from`
                    // holds a value here.
                    push_entity(l, *event.from);
                    call_args.push_back(luau::to_value(l, -1));
                    lua_pop(l, 1);
                }
                component_to_lua(l, fields, *values);
                call_args.push_back(luau::to_value(l, -1));
                lua_pop(l, 1);
            });
            if (!built) {
                report_host_error(host, built.error());
                // A failure while building the arguments costs only this handler; the others still
                // get the event.
                continue;
            }
            schedule_at(state.tasks, state.tick, handler.script,
                        CallAction{handler.function, std::move(call_args)});
        }
    }

    // A menu reply checked by the menu book; an accepted one starts the menu's listeners.
    void menu(const inbound::Ui& event) {
        namespace gameui = morva::gameui;
        const auto tick = static_cast<std::uint32_t>(state.tick);
        auto answer = gameui::handle_menu_reply(menu_book(state), event.player, event.reply, tick);
        if (!answer) {
            std::optional<std::uint64_t> mark;
            // The key's flag is false for menu replies and true for panel events, so a dropped
            // reply of one kind does not silence the line of the other.
            if (auto found = state.ui_drop_marks.find({event.player, false});
                found != state.ui_drop_marks.end()) {
                mark = found->second;
            }
            if (!take_mark(mark, state.tick, state.tick_hz)) return;
            state.ui_drop_marks[{event.player, false}] = *mark;
            state.log_lines.push_back(fmt::format("ui reply dropped: entity {}: {}", event.player,
                                                  base::escape_controls(answer.error().message())));
            return;
        }
        std::vector<luau::Ref> listeners;
        std::size_t script = 0;
        std::vector<luau::Value> values;
        if (const auto* picked = std::get_if<gameui::menu_reply::Picked>(&*answer)) {
            auto entry = state.menu_handles.find(picked->menu);
            // The book accepted the pick but no handle is left to answer it; this ends quietly,
            // without a drop line.
            if (entry == state.menu_handles.end()) return;
            // Copied, because a pick leaves the handle in place and its listeners may be needed
            // again.
            listeners = entry->second.pick_listeners;
            script = entry->second.script;
            std::visit(
                [&](const auto& pick) {
                    using T = std::decay_t<decltype(pick)>;
                    if constexpr (std::is_same_v<T, gameui::pick::ItemAction>) {
                        values = {pick.item, pick.action};
                    } else if constexpr (std::is_same_v<T, gameui::pick::ItemQuantity>) {
                        // Luau numbers are doubles, so a quantity of 3 reaches the listener as
                        // 3.0, after the player and the item.
                        values = {pick.item, static_cast<double>(pick.quantity)};
                    } else if constexpr (std::is_same_v<T, gameui::pick::Id>) {
                        values = {pick.id};
                    } else {
                        values = {pick.yes};
                    }
                },
                picked->pick);
        } else {
            const auto& closed = std::get<gameui::menu_reply::Closed>(*answer);
            auto entry = state.menu_handles.find(closed.menu);
            if (entry == state.menu_handles.end()) return;
            // A close ends the handle. The listeners are moved out and the script index read
            // before the erase, which invalidates `entry`.
            listeners = std::move(entry->second.close_listeners);
            script = entry->second.script;
            state.menu_handles.erase(entry);
        }
        // Checked after the erase: a paused script misses the close event, but its handle is gone
        // all the same.
        if (!runs(host, script)) return;
        std::vector<luau::Value> args;
        auto built = luau::protected_call(*host.lua, [&](lua_State* l) {
            push_entity(l, event.player);
            args.push_back(luau::to_value(l, -1));
            lua_pop(l, 1);
        });
        if (!built) {
            report_host_error(host, built.error());
            return;
        }
        // The player comes first and the values of the reply follow, so a pick of an item and an
        // action calls the listener with player, item, action.
        for (auto& value : values) args.push_back(std::move(value));
        for (const luau::Ref& listener : listeners) {
            schedule_at(state.tasks, state.tick, script, CallAction{listener, args});
        }
    }

    // A panel event checked against the copy the client holds; an accepted one starts the
    // handlers of its signal.
    void panel(std::uint32_t player, const net::ui_reply::Panel& reply) {
        namespace gameui = morva::gameui;
        const auto tick = static_cast<std::uint32_t>(state.tick);
        // The book checks the panel and event against what this player holds; on a client the
        // player is passed in as 0.
        auto checked =
            gameui::check_panel_event(panel_book(state), player, reply.panel, reply.event, tick);
        if (!checked) {
            std::optional<std::uint64_t> mark;
            if (auto found = state.ui_drop_marks.find({player, true});
                found != state.ui_drop_marks.end()) {
                mark = found->second;
            }
            if (!take_mark(mark, state.tick, state.tick_hz)) return;
            state.ui_drop_marks[{player, true}] = *mark;
            state.log_lines.push_back(
                fmt::format("panel event dropped: entity {}: {}", player,
                            base::escape_controls(checked.error().message())));
            return;
        }
        auto record = state.panel_handlers.find({player, reply.panel});
        if (record == state.panel_handlers.end()) return;
        // A close ends the record (its other lists go); its close handlers still run once.
        const PanelHandlers handlers = record->second;
        if (std::holds_alternative<net::panel_event::Close>(reply.event)) {
            state.panel_handlers.erase(record);
        }
        const std::size_t script = handlers.script;
        // Comes after the record is erased, so a close ends the record even when the script is
        // paused.
        if (!runs(host, script)) return;
        std::vector<luau::Ref> listeners;
        std::vector<luau::Value> args;
        auto built = luau::protected_call(*host.lua, [&](lua_State* l) {
            // Server handlers get the player as first argument; client handlers start directly
            // with the values of the event.
            if (!state.client_side) {
                push_entity(l, player);
                args.push_back(luau::to_value(l, -1));
                lua_pop(l, 1);
            }
            std::visit(
                [&](const auto& e) {
                    using T = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<T, net::panel_event::Press>) {
                        listeners = handlers.press;
                        args.push_back(e.element);
                    } else if constexpr (std::is_same_v<T, net::panel_event::Drop>) {
                        listeners = handlers.drop;
                        args.insert(args.end(), {e.from, e.to, e.into_panel});
                    } else if constexpr (std::is_same_v<T, net::panel_event::Close>) {
                        listeners = handlers.close;
                    } else {
                        // The remaining kind, a drop into the world: the source, the point and the
                        // entity, in that order.
                        listeners = handlers.drop_world;
                        args.push_back(e.from);
                        const auto metres = [](std::int32_t mm) {
                            // The point arrives in whole millimetres, so 1500 becomes 1.5 metres.
                            // The division is done in float and the result widened.
                            return static_cast<double>(static_cast<float>(mm) / 1000.0f);
                        };
                        push_vector3(
                            l, Vector3{metres(e.point.x), metres(e.point.y), metres(e.point.z)});
                        args.push_back(luau::to_value(l, -1));
                        lua_pop(l, 1);
                        // Only an entity this side's world holds reaches the script.
                        if (e.entity && morva::world::entity_exists(world, *e.entity)) {
                            push_entity(l, *e.entity);
                            args.push_back(luau::to_value(l, -1));
                            lua_pop(l, 1);
                        } else {
                            // An explicit nil keeps the number of arguments the same whether or
                            // not there is an entity.
                            args.push_back(luau::Nil{});
                        }
                    }
                },
                reply.event);
        });
        if (!built) {
            report_host_error(host, built.error());
            return;
        }
        for (const luau::Ref& listener : listeners) {
            schedule_at(state.tasks, state.tick, script, CallAction{listener, args});
        }
    }

    void hud(const inbound::Hud& event) {
        auto found = state.hud_handlers.find(event.id);
        // An unknown id or a paused script ends the event without a log line, unlike the other
        // kinds.
        if (found == state.hud_handlers.end() || !runs(host, found->second.script)) return;
        HudHandler handler = found->second;
        auto queue = [&](const std::optional<luau::Ref>& fn, std::vector<luau::Value> args) {
            // An unset callback is skipped, so a handler may have on_change without on_submit or
            // the reverse.
            if (fn) schedule_at(state.tasks, state.tick, handler.script, CallAction{*fn, args});
        };
        // A handler with on_press reacts to presses alone; its other callbacks are never reached.
        if (handler.on_press) {
            if (event.event.kind == HudEventKind::Press) queue(handler.on_press, {});
            return;
        }
        if (event.event.kind == HudEventKind::Typed) {
            queue(handler.on_change, {event.event.text, true});
            return;
        }
        // Each kind but Typed gets here. Submitting "hi" queues on_change with an empty text and
        // false, then on_submit with "hi", so the change is scheduled first.
        queue(handler.on_change, {std::string(), false});
        if (event.event.kind == HudEventKind::Submitted) {
            queue(handler.on_submit, {event.event.text});
        }
    }
};

}  // namespace

// Returns the text escaped but without quotes around it. The limit counts characters read, not
// written, so escapes can make the result longer than k_shown_chars; what lies beyond the limit is
// cut without a mark.
std::string quoted_client_text(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < k_shown_chars; ++count) {
        std::size_t start = pos;
        std::optional<char32_t> c = next_char(text, pos);
        if (!c) {
            out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[start]));
            // Steps over one byte only, so a valid character right after the bad byte is still
            // decoded.
            pos = start + 1;
            continue;
        }
        switch (*c) {
            case '\\':
                // Doubled so that a backslash the client typed cannot be mistaken for one of the
                // escapes written here.
                out += "\\\\";
                continue;
            case '"':
                out += "\\\"";
                continue;
            case '\'':
                out += "\\'";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case 0:
                out += "\\0";
                continue;
            default:
                break;
        }
        if (unprintable(*c) || (count == 0 && combining_mark(*c))) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(*c));
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// Handles the events in the order given. Remote and panel events are taken on both sides, HUD
// events only on a client and menu replies only on a server; an event for the wrong side is
// skipped silently.
void dispatch_inbound_events(ScriptHost& host, const morva::world::World& world,
                             std::vector<InboundEvent> events) {
    Dispatch dispatch{host, world, *host.state};
    for (InboundEvent& event : events) {
        if (auto* remote = std::get_if<inbound::Remote>(&event)) {
            dispatch.remote(*remote);
        } else if (auto* hud = std::get_if<inbound::Hud>(&event)) {
            if (host.client_side) dispatch.hud(*hud);
        } else if (auto* ui = std::get_if<inbound::Ui>(&event)) {
            const bool menu_reply = std::holds_alternative<net::ui_reply::MenuPick>(ui->reply) ||
                                    std::holds_alternative<net::ui_reply::MenuClose>(ui->reply);
            if (!host.client_side && menu_reply) dispatch.menu(*ui);
            if (const auto* panel = std::get_if<net::ui_reply::Panel>(&ui->reply)) {
                // A client keeps its own panels under player 0, so the number carried by the event
                // is not used there.
                dispatch.panel(host.client_side ? 0 : ui->player, *panel);
            }
        }
    }
}

// Clears what is kept for one player between dispatches. Left behind, it would apply to whoever
// has the same entity number next, who could start with a used-up rate or a silenced drop line.
void forget_inbound_player(ScriptState& state, std::uint32_t player) {
    RemoteRegistry& remote = state.remote;
    if (remote.rates) morva::world::forget_player_events(*remote.rates, player);
    // The sender in the key is optional, and an empty one equals no player, so the mark for events
    // from the server stays.
    std::erase_if(remote.drop_marks,
                  [&](const auto& entry) { return entry.first.first == player; });
    state.ui_drop_marks.erase({player, false});
    state.ui_drop_marks.erase({player, true});
    // Books are optional; one that was never made has nothing to forget and is not created here.
    if (state.panel_book) morva::gameui::forget_panel_player(*state.panel_book, player);
    std::erase_if(state.panel_handlers,
                  [&](const auto& entry) { return entry.first.first == player; });
    if (state.menu_book) morva::gameui::forget_menu_player(*state.menu_book, player);
    // Menu handles are keyed by menu, with the player in the entry, so they are searched by value
    // where panel handlers are matched by key.
    std::erase_if(state.menu_handles,
                  [&](const auto& entry) { return entry.second.player == player; });
}

}  // namespace dravo::script
