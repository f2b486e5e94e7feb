#pragma once
// Element-level differences of panel trees: the changes that turn the copy a client holds
// into the current panel, and applying such changes to a tree.

#include <vector>

#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Whether two elements have equal own fields (id, kind with its fields, `w`, `h`, `at`,
/// `grow`); children are not compared. Numbers compare as floats.
bool same_own_fields(const PanelElement& a, const PanelElement& b);

/// The changes from `sent` to `current` in pre-order: an element's own `Node` change before
/// the changes below it; a child list of another shape is sent whole as one `Children` change.
std::vector<PanelChange> diff_panel_elements(const PanelElement& sent, const PanelElement& current);

/// The changes of `diff_panel_elements`, found by comparing only the subtrees at `paths` (in
/// any order, repeats and nested paths allowed): `sent` and `current` must differ nowhere
/// else. Falls back to the whole comparison when a path is in one tree but not the other.
std::vector<PanelChange> diff_panel_paths(const PanelElement& sent, const PanelElement& current,
                                          std::vector<ElementPath> paths);

/// Applies changes to a tree in order; a change whose path runs past a child list is skipped.
/// True when every change found its element.
bool apply_panel_ops(PanelElement& root, const std::vector<PanelChange>& changes);

/// An element's own fields with no children.
PanelElement own_fields(const PanelElement& element);

}  // namespace morva::gameui
