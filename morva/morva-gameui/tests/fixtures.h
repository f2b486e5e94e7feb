/*
 * Builds panel trees and menu bodies from a few plain arguments, so a test spells out just the
 * values it is about. The element builders all pass through `node`, and a tree is written as
 * nested calls. Nothing is checked here, which lets a test build a menu or panel that breaks a
 * limit.
 */
#pragma once
// Small builders of menus and panels for the game UI's tests.

#include <string>
#include <utility>
#include <vector>

#include "morva/morva-gameui/records.h"

namespace morva::gameui::testing {

namespace el = ui::element;
namespace body = ui::menu_body;

inline PanelElement node(std::string id, ui::ElementKind kind,
                         std::vector<PanelElement> children = {}) {
    PanelElement e;
    e.id = std::move(id);
    e.element = std::move(kind);
    e.children = std::move(children);
    return e;
}

inline PanelElement column(std::vector<PanelElement> children, std::string id = "") {
    return node(std::move(id), el::Column{8, 1, false}, std::move(children));
}

inline PanelElement button(std::string id, std::string label = "Go") {
    return node(std::move(id), el::Button{std::move(label), "", 0, false, std::nullopt});
}

inline PanelElement text(std::string id, std::string words) {
    return node(std::move(id), el::Text{std::move(words), 1, 1, 0});
}

inline PanelElement slot(std::string id, std::string drag, std::vector<std::string> accepts,
                         bool world = false) {
    el::Slot s;
    s.drag = std::move(drag);
    s.accepts = std::move(accepts);
    s.world = world;
    return node(std::move(id), s);
}

// The default place 6 is a modal. Places 5 and up come out closable, while an overlay such as
// place 0 does not.
inline PanelSpec panel(std::string id, PanelElement root, std::uint8_t place = 6,
                       std::string title = "") {
    return PanelSpec{std::move(id), place, std::move(title), place >= 5, std::move(root)};
}

inline body::Shop shop(std::vector<ui::ShopItem> items, bool stack = false) {
    body::Shop s;
    s.items = std::move(items);
    s.stack = stack;
    return s;
}

inline ui::ShopItem shop_item(std::string id, std::uint32_t max = 0) {
    ui::ShopItem item;
    item.id = std::move(id);
    item.max = max;
    return item;
}

// These are the texts shown. A pick names the lowercase ids `yes` and `no`, so "Yes" is refused as
// a pick.
inline body::Confirm confirm() { return body::Confirm{"Sure?", "Yes", "No"}; }

}  // namespace morva::gameui::testing
