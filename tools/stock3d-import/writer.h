#pragma once
// The library text in its fixed layout: the header comment, the models (each followed by its
// zones, nodes and marks), the materials, the clips and the carries; every table header after
// one empty line, one field per line in declaration order, arrays inline, CR LF line ends.

#include <string>

#include "tools/stock3d-import/library.h"

namespace stock3d_import {

/// The header comment, the first line of the text.
inline constexpr const char* header_line =
    "# The stock 3D library, written by tools/stock3d-import (ADR 0151). Don't edit.";

/// The whole text.
std::string library_text(const Library& library);

}  // namespace stock3d_import
