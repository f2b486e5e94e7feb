// Random client replies against a menu book and a panel book holding a few menus and panels:
// every reply is accepted or refused; a refusal changes nothing (a refused pick only refills
// its budget), and nothing crashes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "morva/morva-gameui/menu_book.h"
#include "morva/morva-gameui/panel_book.h"

namespace {

using namespace morva::gameui;
namespace net = dravo::net;
namespace el = ui::element;

// Reads the fuzzer's bytes as a stream that never fails: past the end each read gives 0. A reply
// begun on the last bytes is thus still completed, and the main loop ends once the position
// reaches the size.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t number() {
        std::uint32_t v = 0;
        // The first byte is the highest: with only 01 02 left, the result is 0x01020000.
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    // One of a few names the books know, or a few raw bytes.
    std::string name() {
        static const char* const known[] = {"a", "b", "go", "yes", "no", "sword", "p", "q", ""};
        const std::uint8_t pick = byte();
        // Picks below 200 map onto the nine names (20 % 9 = 2 gives "go"); the rest give at most 5
        // raw bytes.
        if (pick < 200) return known[pick % 9];
        std::string raw;
        for (int n = byte() % 6; n > 0; --n) raw += static_cast<char>(byte());
        return raw;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

PanelElement slot(std::string id, std::string drag, std::vector<std::string> accepts, bool world) {
    el::Slot s;
    s.drag = std::move(drag);
    s.accepts = std::move(accepts);
    s.world = world;
    return PanelElement{std::move(id), s, {}, {}, 0, {}, {}};
}

PanelSpec panel(std::string id, std::uint8_t place) {
    PanelElement root{"", el::Column{8, 1, false}, {}, {}, 0, {}, {}};
    root.children.push_back(slot("a", "item", {"item"}, true));
    root.children.push_back(slot("b", "", {"gem"}, false));
    root.children.push_back(
        PanelElement{"go", el::Button{"Go", "", 0, false, {}}, {}, {}, 0, {}, {}});
    return PanelSpec{std::move(id), place, "", place >= 5, root};
}

void fail_if(bool broken) {
    // An abort is what the fuzzer records as a crash, so a broken rule is reported along with the
    // input that caused it.
    if (broken) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    MenuBook menus = new_menu_book(30);
    PanelBook panels = new_server_panel_book(30);
    ui::menu_body::Inventory inventory;
    inventory.items.push_back(ui::InventoryItem{"sword"});
    inventory.items[0].actions = {ui::Action{"equip", "Equip"}};
    // Only players 1 and 2 get menus and panels, while the loop also draws player 0, so replies
    // from a player with nothing set up here are tried too.
    for (std::uint32_t player = 1; player <= 2; ++player) {
        (void)open_menu(menus, player, "Bag", inventory);
        (void)open_optional_menu(menus, player, "Ask", ui::menu_body::Confirm{"?", "Y", "N"});
        (void)show_panel(panels, player, panel("p", 5));
        (void)show_panel(panels, player, panel("q", 1));
    }
    (void)step_panel_book(panels, 0);
    std::uint32_t tick = 0;
    while (!in.empty()) {
        const std::uint32_t player = in.byte() % 3;
        // Time moves on by 0 to 3 ticks, so several replies can share one tick.
        tick += in.byte() % 4;
        UiReply reply;
        switch (in.byte() % 8) {
            case 0:
                // Menu ids stay within 0 to 4 here, while the default case draws all 32 bits.
                // Braces evaluate their parts from left to right, so the same input builds the
                // same reply on every run.
                reply = net::ui_reply::MenuPick{static_cast<std::uint32_t>(in.byte() % 5),
                                                in.name(), in.name(), in.byte()};
                break;
            case 1:
                reply = net::ui_reply::MenuClose{in.number()};
                break;
            case 2:
                reply = net::ui_reply::Panel{in.name(), net::panel_event::Press{in.name()}};
                break;
            case 3:
                reply = net::ui_reply::Panel{
                    in.name(), net::panel_event::Drop{in.name(), in.name(), in.name()}};
                break;
            case 4:
                reply = net::ui_reply::Panel{in.name(), net::panel_event::Close{}};
                break;
            case 5:
                reply = net::ui_reply::Panel{
                    in.name(), net::panel_event::DropWorld{in.name(), {}, std::nullopt}};
                break;
            case 6:
                reply = net::ui_reply::KitReply{in.name(), {}};
                break;
            default:
                reply = net::ui_reply::MenuPick{in.number(), in.name(), in.name(), in.number()};
                break;
        }
        const MenuBook menus_before = menus;
        auto answer = handle_menu_reply(menus, player, reply, tick);
        if (!answer) {
            // A refused pick may have changed the pick budgets, so the copy takes the old ones
            // before the comparison; any other difference is a failure.
            MenuBook after = menus;
            after.pick_budgets = menus_before.pick_budgets;
            fail_if(!(after == menus_before));
        }
        // A panel reply goes to both books, the menu book first; the panel book must be wholly
        // unchanged on a refusal, with no exception for budgets.
        if (const auto* event = std::get_if<net::ui_reply::Panel>(&reply)) {
            const PanelBook panels_before = panels;
            auto checked = check_panel_event(panels, player, event->panel, event->event, tick);
            fail_if(!checked && !(panels == panels_before));
        }
        // One byte value in eight runs the step, so replies from several turns can fall between
        // two steps; on a spent input the byte is 0 and the step runs.
        if (in.byte() % 8 == 0) (void)step_panel_book(panels, tick);
    }
    return 0;
}
