#pragma once
// The game UI's records under the names the UI code uses. They are the wire's own records
// (dravo-net's ui_message.h and client_message.h), so a book's answer is sent as it stands.

#include <cstdint>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"

namespace morva::gameui {

namespace net = dravo::net;
namespace ui = dravo::net::ui;

/// One message for one player's client (menus, notices, theme, panels, marks, shares, kit views).
using UiMessage = dravo::net::UiMessageDto;
/// A menu as the book keeps it and the client draws it: menu id, title and content.
using OpenMenu = ui::MenuDto;
/// A menu's content: one of the eight kinds with its fields.
using MenuSpec = ui::MenuBody;
/// A custom panel: id, place, title, closable flag and its element tree.
using PanelSpec = ui::panel_op::Show;
/// One element of a panel tree with its children.
using PanelElement = ui::UiNode;
/// A panel message: a whole panel (`Show`), its changes (`Change`) or its removal.
using PanelMessage = ui::PanelOp;
/// One change inside a panel message: an element's own fields or a new child list.
using PanelChange = ui::PanelChange;
/// A path of child positions from a panel's root; empty for the root.
using ElementPath = std::vector<std::uint16_t>;
/// A client's answer about a menu, a panel or a kit view.
using UiReply = dravo::net::UiReply;
/// An event on a shown panel: press, drop, close, drop into the world.
using PanelEvent = dravo::net::PanelEvent;
/// The marks, trail and waypoint on a player's map and compass.
using NavView = ui::NavView;
/// A share moment: kind, name and value.
using Moment = ui::kind::Share;

/// Panel places by their wire byte; `top` to `center` are overlays over play.
enum class PanelPlace : std::uint8_t { top, bottom, left, right, center, sheet, modal };

/// Moment kinds by their wire byte.
enum class MomentKind : std::uint8_t { time, score, reached, unlocked };

/// The menu ids of the client's engine menus, which the menu book never hands out.
inline constexpr std::uint32_t bag_menu_id = 0;
inline constexpr std::uint32_t map_menu_id = 0xFFFFFFFF;       // -1
inline constexpr std::uint32_t tutorial_menu_id = 0xFFFFFFFE;  // -2
inline constexpr std::uint32_t emote_menu_id = 0xFFFFFFFD;     // -3
inline constexpr std::uint32_t pets_menu_id = 0xFFFFFFFC;      // -4
inline constexpr std::uint32_t share_menu_id = 0xFFFFFFFB;     // -5

/// Whether a menu id names one of the engine's own menus.
constexpr bool is_engine_menu_id(std::uint32_t id) { return id == 0 || id >= share_menu_id; }

/// Whether a panel place is an overlay (`top`, `bottom`, `left`, `right`, `center`).
constexpr bool is_overlay(std::uint8_t place) {
    return place <= static_cast<std::uint8_t>(PanelPlace::center);
}

/// Whether a panel place stops the player like a menu (`sheet`, `modal`).
constexpr bool is_sheet_or_modal(std::uint8_t place) {
    return place == static_cast<std::uint8_t>(PanelPlace::sheet) ||
           place == static_cast<std::uint8_t>(PanelPlace::modal);
}

}  // namespace morva::gameui
