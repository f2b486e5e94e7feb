#pragma once
// A format-preserving TOML document: parse a text, edit its tables, render it back. Parts that
// were not changed render byte for byte as they were parsed (comments, spacing, key order,
// number spellings, line ends, a missing final line end).

#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/toml_edit/table.h"

namespace toml_edit {

/// A parsed TOML document: the root table and the text after its last line.
struct Document {
    Table root;
    /// Comment and blank lines after the last key or header, up to the end of the text.
    std::string trailing;
};

/// Parses `text` (TOML 1.0). A syntax or semantic error gives a message naming line and column.
base::Result<Document> parse_document(std::string_view text);

/// Renders the document. Sections come in the order of their positions; a table without a
/// position follows the section rendered before it in key order.
std::string render(const Document& document);

}  // namespace toml_edit
