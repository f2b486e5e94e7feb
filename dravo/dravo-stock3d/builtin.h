#pragma once
// The stock 3D library built into the program: its text (written by tools/stock3d-import at
// build time) and the process-wide library read from it on first use. Commands that never ask
// for stock data never pay for reading it.

#include <memory>
#include <string_view>

#include "dravo/dravo-stock3d/library_cell.h"

namespace dravo::stock3d {

/// The built-in library text (TOML, CR LF line ends).
std::string_view builtin_stock3d_text();

/// The built-in library, loaded on the first call from any thread; later calls get the same
/// library, or the same failure text. It lives until the process ends.
const LibraryResult& stock3d_library();

/// The built-in library as a shared read-only pointer (it is never freed), or its failure.
std::expected<std::shared_ptr<const StockLibrary>, std::string> shared_stock3d_library();

}  // namespace dravo::stock3d
