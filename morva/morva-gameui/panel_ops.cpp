/*
 * Compares two panel trees into a list of changes and replays such a list on a tree. Both
 * comparisons end in `diff`, which walks the trees in step with one shared path and appends to one
 * output list; the path version first narrows down which subtrees to walk. Changes come out parent
 * first, and `apply_panel_ops` has to replay them in that order on a tree equal to `sent`, because
 * a path counts positions in child lists.
 */
#include "morva/morva-gameui/panel_ops.h"

#include <algorithm>

#include "morva/morva-gameui/panel_check.h"

namespace morva::gameui {
namespace {

// Equal ids and kinds at every position let the children be compared pair by pair. Sizes,
// placement and a kind's own values play no part here; `diff` finds those one level down.
bool same_shape(const std::vector<PanelElement>& a, const std::vector<PanelElement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].element.index() != b[i].element.index()) return false;
    }
    return true;
}

void diff(const PanelElement& sent, const PanelElement& current, ElementPath& path,
          std::vector<PanelChange>& out) {
    if (!same_own_fields(sent, current)) {
        out.emplace_back(ui::panel_change::Node{path, own_fields(current)});
    }
    if (!same_shape(sent.children, current.children)) {
        // The new list carries whole subtrees, so going deeper would repeat what it already holds.
        // Beyond this return both child lists have the same length, which keeps `sent.children[i]`
        // in range.
        out.emplace_back(ui::panel_change::Children{path, current.children});
        return;
    }
    // A checked panel holds at most 200 elements, so every index fits 16 bits.
    for (std::size_t i = 0; i < current.children.size() && i <= 0xFFFF; ++i) {
        path.push_back(static_cast<std::uint16_t>(i));
        diff(sent.children[i], current.children[i], path, out);
        path.pop_back();
    }
}

}  // namespace

bool same_own_fields(const PanelElement& a, const PanelElement& b) {
    return a.id == b.id && a.element == b.element && a.w == b.w && a.h == b.h && a.grow == b.grow &&
           a.at == b.at;
}

PanelElement own_fields(const PanelElement& element) {
    return PanelElement{element.id,   element.element, element.w, element.h,
                        element.grow, element.at,      {}};
}

std::vector<PanelChange> diff_panel_elements(const PanelElement& sent,
                                             const PanelElement& current) {
    std::vector<PanelChange> out;
    ElementPath path;
    diff(sent, current, path, out);
    return out;
}

std::vector<PanelChange> diff_panel_paths(const PanelElement& sent, const PanelElement& current,
                                          std::vector<ElementPath> paths) {
    // An element's id and kind belong to the shape of its parent's child list: where they
    // changed, the whole comparison sends the parent's list, so the parent is compared.
    for (ElementPath& path : paths) {
        if (path.empty()) continue;
        ElementPath parent(path.begin(), path.end() - 1);
        const PanelElement* from = element_at(sent, parent);
        const PanelElement* to = element_at(current, parent);
        if (!from || !to) return diff_panel_elements(sent, current);
        // With the element at `{2, 0}` renamed, the lists under `{2}` differ in shape and the path
        // becomes `{2}`.
        if (!same_shape(from->children, to->children)) path = std::move(parent);
    }
    // Lexicographic order of paths is pre-order, and a path's descendants follow it at once:
    // each subtree is compared once, and the changes come out in the whole comparison's order.
    std::sort(paths.begin(), paths.end());
    std::vector<PanelChange> out;
    const ElementPath* covering = nullptr;
    for (const ElementPath& path : paths) {
        // Sorted paths `{1}`, `{1, 0}`, `{2}` compare `{1}`, skip `{1, 0}` as its descendant and
        // go on to `{2}`. The empty root path covers every other one.
        if (covering && path.size() >= covering->size() &&
            std::equal(covering->begin(), covering->end(), path.begin())) {
            continue;
        }
        const PanelElement* from = element_at(sent, path);
        const PanelElement* to = element_at(current, path);
        if (!from || !to) return diff_panel_elements(sent, current);
        ElementPath at = path;
        diff(*from, *to, at, out);
        covering = &path;
    }
    return out;
}

bool apply_panel_ops(PanelElement& root, const std::vector<PanelChange>& changes) {
    bool all = true;
    for (const auto& change : changes) {
        if (const auto* node = std::get_if<ui::panel_change::Node>(&change)) {
            PanelElement* at = element_at(root, node->path);
            if (!at) {
                all = false;
                continue;
            }
            // Assigning the node replaces the whole element, children included, and a `Node`
            // change built with `own_fields` carries none. The children are set aside here and put
            // back afterwards.
            std::vector<PanelElement> children = std::move(at->children);
            *at = node->node;
            at->children = std::move(children);
        } else {
            const auto& list = std::get<ui::panel_change::Children>(change);
            PanelElement* at = element_at(root, list.path);
            if (!at) {
                all = false;
                continue;
            }
            at->children = list.children;
        }
    }
    return all;
}

}  // namespace morva::gameui
