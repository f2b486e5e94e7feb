#pragma once
// The document's tables as the manifest loader sees them: `check_doc_tables` finds the problems
// of the actions, the items and the pinned blocks with their tables (so that an edit that makes
// them worse can be refused), and `editable_table_list` names the tables there are to edit.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio {

/// The problems of the document's tables, in the loader's order: the action rows and list,
/// the item rows and list (icons looked up in the schema's images when listed), then the pins
/// with the block tables. Paths carry no "tovlen.toml: " prefix.
dravo::package::Issues check_doc_tables(const dravo::studio::StudioDoc& doc,
                                        const EditSchema& schema);

/// The first problem of `after` that `before` does not hold (both texts equal), if any.
std::optional<Issue> first_new_problem(const dravo::package::Issues& before,
                                       const dravo::package::Issues& after);

/// One table there is to edit.
struct EditableTable {
    std::string table;
    /// The declaring block; none for actions and items.
    std::optional<std::string> owner;
    /// The rows the document holds for it.
    std::size_t rows = 0;
    /// Whether the document pins the owner block.
    bool pinned = false;

    bool operator==(const EditableTable&) const = default;
};

/// "actions", "items", then every table a catalog block declares, in name order. Document
/// tables no block declares are left out.
std::vector<EditableTable> editable_table_list(const dravo::studio::StudioDoc& doc);

}  // namespace morva::studio
