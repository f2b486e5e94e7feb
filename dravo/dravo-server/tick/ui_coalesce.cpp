#include "dravo/dravo-server/tick/ui_coalesce.h"

#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

namespace dravo::server {
namespace {

namespace kind = net::ui::kind;

// What the rest of the tick (the messages after the one at hand) sends one player.
struct Later {
    bool banner = false;
    bool theme = false;
    std::size_t notices = 0;
    /// Menus updated later with no open or close of them in between.
    std::set<std::uint32_t> updated;
};

// Whether the message goes, given what comes after it; notes it in `later`.
bool goes(const net::UiMessageDto& message, Later& later) {
    return std::visit(
        [&](const auto& m) {
            using Kind = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Kind, kind::Banner>) {
                return !std::exchange(later.banner, true);
            } else if constexpr (std::is_same_v<Kind, kind::Theme>) {
                return !std::exchange(later.theme, true);
            } else if constexpr (std::is_same_v<Kind, kind::Toast> ||
                                 std::is_same_v<Kind, kind::Share>) {
                return later.notices++ < notices_per_tick;
            } else if constexpr (std::is_same_v<Kind, kind::Update>) {
                return later.updated.insert(m.menu.menu).second;
            } else if constexpr (std::is_same_v<Kind, kind::Open> ||
                                 std::is_same_v<Kind, kind::OpenOptional>) {
                later.updated.erase(m.menu.menu);
                return true;
            } else if constexpr (std::is_same_v<Kind, kind::Close>) {
                later.updated.erase(m.menu);
                return true;
            } else {
                return true;
            }
        },
        message);
}

}  // namespace

std::vector<bool> ui_to_send(std::span<const TickUi> ui) {
    std::vector<bool> send(ui.size(), true);
    // From the end: each message is judged by the messages after it.
    std::map<std::uint32_t, Later> later;
    for (std::size_t at = ui.size(); at-- > 0;) send[at] = goes(ui[at].second, later[ui[at].first]);
    return send;
}

}  // namespace dravo::server
