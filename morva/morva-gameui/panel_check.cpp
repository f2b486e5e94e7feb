/*
 * Judges whether a panel may be shown and finds elements in its tree by id. A full check tests the
 * panel's id and title, then walks the tree once from the root, parents before children, and
 * returns the text of the first broken rule. The rules of a single element stand apart from the
 * walk, so a change to one element's own fields can be checked alone; that is enough only when the
 * rest of the panel has already passed and no id or child changes. Lookups turn an id into a path
 * of child indexes, which can be stored and followed later without a search.
 */
#include "morva/morva-gameui/panel_check.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <functional>

#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace morva::gameui {
namespace {

namespace el = ui::element;

// The size is in bytes, which equals characters here because only ASCII passes. Uppercase letters,
// hyphens and the empty string are refused.
bool is_id_text(std::string_view id) {
    if (id.empty() || id.size() > panel_id_limit) return false;
    for (const char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// A value above the last Unicode code point gives an empty text, so the refusal can still be
// worded for any 32-bit key.
std::string key_text(char32_t key) {
    std::string text;
    if (key <= 0x10FFFF) base::append_utf8(text, key);
    return text;
}

// The element ids seen in one check: open addressing over a fixed table, since a checked panel
// holds at most 200 ids (the check stops at the 201st element) and checks run on every change.
class IdSet {
  public:
    /// False when the id was there already.
    bool insert(std::string_view id) {
        // The table size is a power of two, so the mask acts as a remainder: a hash of 1030 starts
        // at slot 6, and slot 511 is followed by slot 0. The search ends only at a match or a free
        // slot, so the table must never fill; keep the element limit below 512.
        std::size_t slot = std::hash<std::string_view>{}(id) & (slots_.size() - 1);
        while (!slots_[slot].empty()) {
            if (slots_[slot] == id) return false;
            slot = (slot + 1) & (slots_.size() - 1);
        }
        // Stores a view, not a copy, so the checked panel must stay unchanged while the set is in
        // use.
        slots_[slot] = id;
        return true;
    }

  private:
    // Empty ids are never inserted, so an empty slot is a free one.
    std::array<std::string_view, 512> slots_{};
};

// The rules of one element's own fields: sizes, placement, the children rule and its kind's
// rules. They read nothing of the rest of the panel but whether it is an overlay.
class ElementRules {
  public:
    explicit ElementRules(std::uint8_t place) : overlay_(is_overlay(place)) {}

    /// None when the element's own fields pass, else the refusal text of the first they break.
    std::optional<std::string> own(const PanelElement& e) const {
        // Width and height are optional and are checked only when given; `grow` always has a
        // value.
        if (e.w) {
            if (auto r = number("w", e.id, *e.w, 2000)) return r;
        }
        if (e.h) {
            if (auto r = number("h", e.id, *e.h, 2000)) return r;
        }
        if (auto r = number("grow", e.id, e.grow, 10)) return r;
        if (e.at) {
            if (auto r = number("at", e.id, (*e.at)[0], 1)) return r;
            if (auto r = number("at", e.id, (*e.at)[1], 1)) return r;
        }
        const bool container = std::holds_alternative<el::Row>(e.element) ||
                               std::holds_alternative<el::Column>(e.element) ||
                               std::holds_alternative<el::Grid>(e.element) ||
                               std::holds_alternative<el::Stack>(e.element);
        // Looks at the children the element holds now, so turning a row that has children into a
        // text is refused even when only its own fields are set. The children themselves aren't
        // visited.
        if (!container && !e.children.empty()) {
            return fmt::format("only rows, columns, grids and stacks have children ({})",
                               base::quoted(e.id));
        }
        return std::visit([&](const auto& kind) { return rules(e, kind); }, e.element);
    }

  private:
    static std::optional<std::string> number(std::string_view field, std::string_view id,
                                             float value, int limit) {
        // Both ends are allowed: a width of 0 or 2000 passes and 2000.5 doesn't. NaN and the
        // infinities are refused with the negative numbers.
        if (std::isfinite(value) && value >= 0 && value <= static_cast<float>(limit)) {
            return std::nullopt;
        }
        return fmt::format("{} of {} must be a number from 0 to {}", field, base::quoted(id),
                           limit);
    }

    static std::optional<std::string> text(std::string_view subject, std::string_view text) {
        // Counted in characters, so a text outside ASCII may take more bytes than the limit.
        const std::size_t length = base::count_chars(text);
        if (length <= panel_text_limit) return std::nullopt;
        return fmt::format("{} is {} characters; a panel text holds at most {}", subject, length,
                           panel_text_limit);
    }

    std::optional<std::string> key(const std::optional<char32_t>& key) const {
        if (!key) return std::nullopt;
        // Has to come before the play key test: once the key is known to be a to z, the cast to
        // `char` below loses nothing.
        if (*key < 'a' || *key > 'z') {
            return fmt::format("key {} must be one lowercase letter", base::quoted(key_text(*key)));
        }
        // Play keys are refused only in overlays: `e` is refused there but passes in a panel of
        // another place, while `r` passes in both.
        if (overlay_ &&
            std::string_view("wasdefhb").find(static_cast<char>(*key)) != std::string_view::npos) {
            return fmt::format(
                "key {} is a play key; an overlay can't use w, a, s, d, e, f, h or b",
                base::quoted(key_text(*key)));
        }
        return std::nullopt;
    }

    static std::optional<std::string> gap(const PanelElement& e, float gap) {
        return number("gap", e.id, gap, 64);
    }

    std::optional<std::string> rules(const PanelElement& e, const el::Row& k) const {
        return gap(e, k.gap);
    }
    std::optional<std::string> rules(const PanelElement& e, const el::Column& k) const {
        return gap(e, k.gap);
    }
    std::optional<std::string> rules(const PanelElement& e, const el::Grid& k) const {
        if (auto r = gap(e, k.gap)) return r;
        if (k.columns < 1 || k.columns > 12) return fmt::format("a grid has 1 to {} columns", 12);
        return std::nullopt;
    }
    std::optional<std::string> rules(const PanelElement&, const el::Stack&) const {
        return std::nullopt;
    }
    std::optional<std::string> rules(const PanelElement&, const el::Space&) const {
        return std::nullopt;
    }
    std::optional<std::string> rules(const PanelElement&, const el::Text& k) const {
        return text("a text", k.text);
    }
    std::optional<std::string> rules(const PanelElement&, const el::Image& k) const {
        return text("an icon", k.icon);
    }
    template <class BarOrRing>
    std::optional<std::string> meter(const BarOrRing& k) const {
        if (auto r = text("a label", k.label)) return r;
        // Only `max` has a lower bound. A value below 0 or above `max` passes, so whoever draws
        // the meter can't rely on value / max lying between 0 and 1.
        if (!std::isfinite(k.value) || !std::isfinite(k.max) || !(k.max > 0)) {
            return std::string("a bar or ring needs a value and a max above 0");
        }
        return std::nullopt;
    }
    std::optional<std::string> rules(const PanelElement&, const el::Bar& k) const {
        return meter(k);
    }
    std::optional<std::string> rules(const PanelElement&, const el::Ring& k) const {
        return meter(k);
    }
    std::optional<std::string> rules(const PanelElement& e, const el::Button& k) const {
        // Client events name their element by id and a lookup of an empty id finds nothing, so a
        // button without one could never be pressed.
        if (e.id.empty()) return fmt::format("a {} needs an id", "button");
        if (auto r = text("a label", k.label)) return r;
        if (auto r = text("an icon", k.icon)) return r;
        return key(k.key);
    }
    std::optional<std::string> rules(const PanelElement& e, const el::Slot& k) const {
        if (e.id.empty()) return fmt::format("a {} needs an id", "slot");
        if (auto r = text("a label", k.label)) return r;
        if (auto r = text("an icon", k.icon)) return r;
        if (auto r = key(k.key)) return r;
        if (k.accepts.size() > 8) return fmt::format("a slot accepts at most {} groups", 8);
        // Group lengths are in characters, from 1 to 32.
        const auto group_ok = [](std::string_view g) {
            const std::size_t n = base::count_chars(g);
            return n >= 1 && n <= 32;
        };
        for (const auto& group : k.accepts) {
            if (!group_ok(group)) return fmt::format("a drag group is 1 to {} characters", 32);
        }
        // An empty drag group is allowed and means the slot can't be dragged, so only a group that
        // is given is measured.
        if (!k.drag.empty() && !group_ok(k.drag)) {
            return fmt::format("a drag group is 1 to {} characters", 32);
        }
        return std::nullopt;
    }

    // Fixed when the rules are made; only the key rule reads it.
    bool overlay_;
};

// The whole panel's walk: the element count, depth and ids, and each element's own rules.
class Checker {
  public:
    explicit Checker(std::uint8_t place) : rules_(place) {}

    // The count and the ids build up over the whole walk, so each check needs a new `Checker`. The
    // root has depth 1. Count and depth are tested before the children are entered, which bounds
    // the recursion however large or deep the given tree is.
    std::optional<std::string> element(const PanelElement& e, std::size_t depth) {
        if (++count_ > panel_element_limit) {
            return fmt::format("a panel holds at most {} elements", panel_element_limit);
        }
        if (depth > panel_depth_limit) {
            return fmt::format("a panel nests at most {} deep", panel_depth_limit);
        }
        // Elements without an id are allowed, and any number of them; they must not reach the id
        // set, where an empty text marks a free slot.
        if (!e.id.empty()) {
            if (!is_id_text(e.id)) {
                return fmt::format("element id {} must be 1 to {} of a-z, 0-9 and _",
                                   base::quoted(e.id), panel_id_limit);
            }
            if (!ids_.insert(e.id)) {
                return fmt::format("element id {} is used twice", base::quoted(e.id));
            }
        }
        if (auto r = rules_.own(e)) return r;
        for (const auto& child : e.children) {
            if (auto r = element(child, depth + 1)) return r;
        }
        return std::nullopt;
    }

  private:
    ElementRules rules_;
    std::size_t count_ = 0;
    IdSet ids_;
};

// On success `path` holds the indexes down to the element; on failure each pushed index has been
// popped and `path` is as it was. An empty `id` would match the first unnamed element, so callers
// must rule it out. The index bound keeps the cast to 16 bits exact.
bool find_path(const PanelElement& e, std::string_view id, ElementPath& path) {
    if (e.id == id) return true;
    for (std::size_t i = 0; i < e.children.size() && i <= 0xFFFF; ++i) {
        path.push_back(static_cast<std::uint16_t>(i));
        if (find_path(e.children[i], id, path)) return true;
        path.pop_back();
    }
    return false;
}

// `path` is shared by the whole walk and copied into the map at each named element; the pop after
// each child gives the next one the same prefix.
void add_paths(const PanelElement& e, ElementPath& path,
               std::map<std::string, ElementPath, std::less<>>& out) {
    // The first element with an id in pre-order keeps it, as in `find_path`.
    if (!e.id.empty()) out.try_emplace(e.id, path);
    for (std::size_t i = 0; i < e.children.size() && i <= 0xFFFF; ++i) {
        path.push_back(static_cast<std::uint16_t>(i));
        add_paths(e.children[i], path, out);
        path.pop_back();
    }
}

}  // namespace

std::optional<std::string> check_panel(const PanelSpec& panel) {
    if (!is_id_text(panel.id)) {
        return fmt::format("panel id {} must be 1 to {} of a-z, 0-9 and _", base::quoted(panel.id),
                           panel_id_limit);
    }
    const std::size_t title = base::count_chars(panel.title);
    if (title > panel_text_limit) {
        return fmt::format("{} is {} characters; a panel text holds at most {}", "the title", title,
                           panel_text_limit);
    }
    Checker checker(panel.place);
    return checker.element(panel.root, 1);
}

std::optional<std::string> check_panel_element_fields(const PanelElement& element,
                                                      std::uint8_t place) {
    return ElementRules(place).own(element);
}

std::optional<ElementPath> find_element_path(const PanelElement& root, std::string_view id) {
    // None means not found, while an empty path is a valid answer: the root itself.
    if (id.empty()) return std::nullopt;
    ElementPath path;
    if (find_path(root, id, path)) return path;
    return std::nullopt;
}

std::map<std::string, ElementPath, std::less<>> element_paths(const PanelElement& root) {
    std::map<std::string, ElementPath, std::less<>> out;
    ElementPath path;
    add_paths(root, path, out);
    return out;
}

// Follows one child index per level: {1, 0} is the first child of the root's second child. An
// index past the end gives null, so a path from an older shape of the tree may miss but doesn't
// read out of range.
const PanelElement* element_at(const PanelElement& root, const ElementPath& path) {
    const PanelElement* at = &root;
    for (const std::uint16_t index : path) {
        if (index >= at->children.size()) return nullptr;
        at = &at->children[index];
    }
    return at;
}

PanelElement* element_at(PanelElement& root, const ElementPath& path) {
    // Casting const away is allowed here because `root` came in as non-const; it saves a second
    // copy of the walk.
    return const_cast<PanelElement*>(element_at(static_cast<const PanelElement&>(root), path));
}

// Searches the tree on each call, and the result points into `root`, so it must not be kept across
// a change of the tree.
const PanelElement* find_element(const PanelElement& root, std::string_view id) {
    auto path = find_element_path(root, id);
    return path ? element_at(root, *path) : nullptr;
}

}  // namespace morva::gameui
