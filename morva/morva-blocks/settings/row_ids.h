#pragma once
// The id column of a manifest table: each row's first value must be a plain id
// ([a-z0-9_]{1,32}) that no earlier row holds.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// The column every id-keyed table leads with, as a record of the row: the row's id.
struct IdColumn {
    std::string id;
    static const FieldTable<IdColumn>& table();
};

/// Walks a table's rows in order and gives the problem of each row's id.
class RowIds {
  public:
    /// `what` names the rows in the messages ("board", "recipe"); empty leaves them unnamed
    /// ("an id is ...", "duplicate id ...").
    explicit RowIds(std::string_view what) : what_(what) {}

    /// The problem of the row's id (its `IdColumn`; a value of another kind reads as the empty
    /// text), or none. A valid id is remembered; an invalid one is not, so that it gives the
    /// syntax message each time.
    std::optional<std::string> check(const schema::ValueList& row);

  private:
    std::string what_;
    std::set<std::string, std::less<>> seen_;
};

/// The id problems of a table's rows, in row order, at "{prefix}[{row}].id"; `what` names the
/// rows as `RowIds` does.
dravo::package::Issues check_table_ids(std::string_view prefix,
                                       std::span<const schema::ValueList> rows,
                                       std::string_view what);

}  // namespace morva::blocks
