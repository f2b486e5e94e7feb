#pragma once
// The tables between the studio document and the manifest: the manifest built from a document
// (name, pins, actions, items and block tables; every other key kept) and the document's
// block tables. A row of "actions" or "items" that does not read refuses the manifest with its
// issue, so that no row is ever dropped without a word.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-studio/doc/doc.h"

namespace morva::studio {

/// Every table of the document but "actions" and "items", in name order.
std::vector<std::pair<std::string, dravo::package::DataList>> block_tables_of_doc(
    const dravo::studio::StudioDoc& doc);

/// Overwrites the manifest's name, pins, actions, items and block tables from the document and
/// keeps its other keys. Block tables keep the manifest's order; new ones follow by name. Gives
/// the issue of the first action or item row that does not read (the manifest is then
/// unchanged).
std::optional<dravo::package::Issue> manifest_from_doc(dravo::package::Manifest& manifest,
                                                       const dravo::studio::StudioDoc& doc);

}  // namespace morva::studio
