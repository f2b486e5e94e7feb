#pragma once
// The UI messages of one player on the wire, kind for kind and field for field: menus with their
// bodies, toasts, banners, the accent colour, custom panels with their element trees, the
// navigation view, share moments and kit views. Only a kit view's values are flattened when
// written; everything else is copied as it stands.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "morva/morva-schema/value.h"

namespace dravo::net::ui {

/// An action offered on an inventory item.
struct Action {
    std::string id;
    std::string label;
    bool operator==(const Action&) const = default;
};

/// Rarity bytes: 0 common, 1 uncommon, 2 rare, 3 epic, 4 legendary.
struct InventoryItem {
    std::string id;
    std::string name;
    std::string icon;
    std::uint32_t count = 0;
    std::uint8_t rarity = 0;
    std::string description;
    std::vector<Action> actions;
    bool equipped = false;
    std::string badge;
    bool operator==(const InventoryItem&) const = default;
};

struct ShopItem {
    std::string id;
    std::string name;
    std::string icon;
    std::int64_t price = 0;
    std::string description;
    std::uint8_t rarity = 0;
    bool owned = false;
    /// Non-empty: shown but not for sale.
    std::string locked;
    std::uint32_t max = 0;
    bool operator==(const ShopItem&) const = default;
};

struct OddsEntry {
    std::string name;
    std::string icon;
    std::uint8_t rarity = 0;
    float chance = 0;
    bool operator==(const OddsEntry&) const = default;
};

struct Ingredient {
    std::string item;
    std::string name;
    std::string icon;
    std::uint32_t count = 0;
    /// How many the player holds, when known.
    std::optional<std::uint32_t> have;
    bool operator==(const Ingredient&) const = default;
};

struct Recipe {
    std::string id;
    std::string name;
    std::string icon;
    std::string description;
    std::vector<Ingredient> ingredients;
    Ingredient output;
    std::uint32_t max = 0;
    bool operator==(const Recipe&) const = default;
};

struct Card {
    std::string id;
    std::string title;
    std::string icon;
    std::string description;
    std::uint8_t rarity = 0;
    bool operator==(const Card&) const = default;
};

struct Reply {
    std::string id;
    std::string label;
    bool operator==(const Reply&) const = default;
};

/// A figure on a dialog's stage; `at` 0 left, 1 center, 2 right.
struct Figure {
    std::string image;
    std::uint8_t at = 1;
    bool speaking = false;
    bool operator==(const Figure&) const = default;
};

struct Row {
    std::string id;
    std::string icon;
    std::vector<std::string> cells;
    bool pickable = false;
    bool operator==(const Row&) const = default;
};

struct Tab {
    std::string id;
    std::string label;
    bool operator==(const Tab&) const = default;
};

/// The items of a panel menu, by tag 0 to 4.
namespace panel_item {
struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
};
struct Button {
    std::string id;
    std::string label;
    bool operator==(const Button&) const = default;
};
struct Bar {
    std::string label;
    float value = 0;
    float max = 0;
    std::array<std::uint8_t, 3> color{};
    bool operator==(const Bar&) const = default;
};
struct Image {
    std::string icon;
    bool operator==(const Image&) const = default;
};
struct LabelledRow {
    std::string label;
    std::string value;
    bool operator==(const LabelledRow&) const = default;
};
}  // namespace panel_item

/// One item of a panel menu.
using PanelItem = std::variant<panel_item::Text, panel_item::Button, panel_item::Bar,
                               panel_item::Image, panel_item::LabelledRow>;

/// Menu bodies, by menu kind 0 to 7.
namespace menu_body {
struct Inventory {
    std::vector<InventoryItem> items;
    bool operator==(const Inventory&) const = default;
};
struct Shop {
    std::string currency;
    bool stack = false;
    std::vector<ShopItem> items;
    std::vector<OddsEntry> odds;
    bool operator==(const Shop&) const = default;
};
struct Crafting {
    std::vector<Recipe> recipes;
    bool operator==(const Crafting&) const = default;
};
struct Choice {
    bool required = false;
    std::vector<Card> cards;
    bool operator==(const Choice&) const = default;
};
/// `style` 0 classic, 1 novel.
struct Dialog {
    std::string speaker;
    std::string portrait;
    std::string text;
    std::vector<Reply> replies;
    std::uint8_t style = 0;
    std::vector<Figure> stage;
    bool operator==(const Dialog&) const = default;
};
struct List {
    std::vector<std::string> columns;
    bool ranked = false;
    std::vector<Row> rows;
    std::vector<Tab> tabs;
    std::string tab;
    std::optional<Row> pinned;
    bool operator==(const List&) const = default;
};
struct Confirm {
    std::string text;
    std::string yes;
    std::string no;
    bool operator==(const Confirm&) const = default;
};
struct Panel {
    std::vector<PanelItem> items;
    bool operator==(const Panel&) const = default;
};
}  // namespace menu_body

/// A menu's body.
using MenuBody =
    std::variant<menu_body::Inventory, menu_body::Shop, menu_body::Crafting, menu_body::Choice,
                 menu_body::Dialog, menu_body::List, menu_body::Confirm, menu_body::Panel>;

/// Each menu kind's name, by its body's index: what a script writes as a menu spec's `kind`
/// and what the blocks that hear of an opened menu are told.
inline constexpr std::array<std::string_view, 8> menu_kind_names = {
    "inventory", "shop", "crafting", "choice", "dialog", "list", "confirm", "panel"};
static_assert(menu_kind_names.size() == std::variant_size_v<MenuBody>);

/// The name of a menu body's kind.
inline std::string_view menu_kind_name(const MenuBody& body) {
    return menu_kind_names[body.index()];
}

/// A menu: its number (a signed 32-bit number's bits), title and body.
struct MenuDto {
    std::uint32_t menu = 0;
    std::string title;
    MenuBody body;
    bool operator==(const MenuDto&) const = default;
};

/// Element kinds of a panel tree, by tag 0 to 10. Bytes: align 0 start, 1 center, 2 end,
/// 3 stretch; size 0 small, 1 body, 2 title; tone 0 normal, 1 muted, 2 accent, 3 good, 4 bad,
/// 5 warn.
namespace element {
struct Row {
    float gap = 0;
    std::uint8_t align = 0;
    bool surface = false;
    bool operator==(const Row&) const = default;
};
struct Column {
    float gap = 0;
    std::uint8_t align = 0;
    bool surface = false;
    bool operator==(const Column&) const = default;
};
struct Grid {
    std::uint8_t columns = 0;
    float gap = 0;
    bool surface = false;
    bool operator==(const Grid&) const = default;
};
struct Stack {
    bool surface = false;
    bool operator==(const Stack&) const = default;
};
struct Space {
    bool operator==(const Space&) const = default;
};
struct Text {
    std::string text;
    std::uint8_t size = 1;
    std::uint8_t align = 0;
    std::uint8_t tone = 0;
    bool operator==(const Text&) const = default;
};
struct Image {
    std::string icon;
    bool operator==(const Image&) const = default;
};
struct Bar {
    float value = 0;
    float max = 0;
    std::string label;
    std::uint8_t tone = 0;
    bool operator==(const Bar&) const = default;
};
struct Ring {
    float value = 0;
    float max = 0;
    std::string label;
    std::uint8_t tone = 0;
    bool operator==(const Ring&) const = default;
};
struct Button {
    std::string label;
    std::string icon;
    std::uint8_t tone = 0;
    bool disabled = false;
    std::optional<char32_t> key;
    bool operator==(const Button&) const = default;
};
struct Slot {
    std::string icon;
    std::string label;
    std::uint32_t count = 0;
    std::uint8_t rarity = 0;
    std::string drag;
    std::vector<std::string> accepts;
    bool disabled = false;
    bool selected = false;
    std::optional<char32_t> key;
    bool world = false;
    bool operator==(const Slot&) const = default;
};
}  // namespace element

/// What one element of a panel tree is.
using ElementKind = std::variant<element::Row, element::Column, element::Grid, element::Stack,
                                 element::Space, element::Text, element::Image, element::Bar,
                                 element::Ring, element::Button, element::Slot>;

/// One element of a panel tree with its children, written depth first.
struct UiNode {
    std::string id;
    ElementKind element;
    std::optional<float> w;
    std::optional<float> h;
    float grow = 0;
    /// Anchor x, y, each 0 to 1.
    std::optional<std::array<float, 2>> at;
    std::vector<UiNode> children;
    bool operator==(const UiNode&) const = default;
};

/// Changes to a shown panel, by tag 0 and 1; a path lists child positions from the root.
namespace panel_change {
struct Node {
    std::vector<std::uint16_t> path;
    UiNode node;
    bool operator==(const Node&) const = default;
};
struct Children {
    std::vector<std::uint16_t> path;
    std::vector<UiNode> children;
    bool operator==(const Children&) const = default;
};
}  // namespace panel_change

/// One change of a panel.
using PanelChange = std::variant<panel_change::Node, panel_change::Children>;

/// Panel operations, by tag 0 to 2; `place` 0 top, 1 bottom, 2 left, 3 right, 4 center,
/// 5 sheet, 6 modal.
namespace panel_op {
struct Show {
    std::string id;
    std::uint8_t place = 0;
    std::string title;
    bool closable = false;
    UiNode root;
    bool operator==(const Show&) const = default;
};
struct Change {
    std::string id;
    std::vector<PanelChange> changes;
    bool operator==(const Change&) const = default;
};
struct Remove {
    std::string id;
    bool operator==(const Remove&) const = default;
};
}  // namespace panel_op

/// A panel operation.
using PanelOp = std::variant<panel_op::Show, panel_op::Change, panel_op::Remove>;

/// A marked entity of the navigation view.
struct Mark {
    std::uint32_t entity = 0;
    bool objective = false;
    std::string icon;
    morva::schema::Rgb color;
    std::string label;
    bool operator==(const Mark&) const = default;
};

/// The player's waypoint.
struct WaypointDto {
    morva::schema::Vec3 point;
    std::optional<std::uint32_t> target;
    std::string label;
    std::string icon;
    bool operator==(const WaypointDto&) const = default;
};

/// The navigation view of one player.
struct NavView {
    std::vector<Mark> marks;
    std::optional<WaypointDto> waypoint;
    std::vector<morva::schema::Vec3> trail;
    bool operator==(const NavView&) const = default;
};

/// UI message kinds, by tag 0 to 10.
namespace kind {
struct Open {
    MenuDto menu;
    bool operator==(const Open&) const = default;
};
struct Update {
    MenuDto menu;
    bool operator==(const Update&) const = default;
};
struct Close {
    std::uint32_t menu = 0;
    bool operator==(const Close&) const = default;
};
struct Toast {
    std::string text;
    std::string icon;
    bool operator==(const Toast&) const = default;
};
struct Banner {
    std::string text;
    bool operator==(const Banner&) const = default;
};
struct Theme {
    std::optional<std::array<std::uint8_t, 3>> accent;
    bool operator==(const Theme&) const = default;
};
struct Panel {
    PanelOp op;
    bool operator==(const Panel&) const = default;
};
struct Navigation {
    NavView view;
    bool operator==(const Navigation&) const = default;
};
/// `kind` 0 time, 1 score, 2 reached, 3 unlocked.
struct Share {
    std::uint8_t kind = 0;
    std::string name;
    std::uint32_t value = 0;
    bool operator==(const Share&) const = default;
};
struct OpenOptional {
    MenuDto menu;
    bool operator==(const OpenOptional&) const = default;
};
struct KitView {
    std::string name;
    morva::schema::ValueList values;
    bool operator==(const KitView&) const = default;
};
}  // namespace kind

}  // namespace dravo::net::ui

namespace dravo::net {

/// One UI message for one player.
using UiMessageDto =
    std::variant<ui::kind::Open, ui::kind::Update, ui::kind::Close, ui::kind::Toast,
                 ui::kind::Banner, ui::kind::Theme, ui::kind::Panel, ui::kind::Navigation,
                 ui::kind::Share, ui::kind::OpenOptional, ui::kind::KitView>;

}  // namespace dravo::net
