#pragma once
// A library loaded once: the first caller, on any thread, reads and checks the text; callers
// that arrive meanwhile wait for it; everyone after shares the same read-only library, or the
// same failure text. A failed load is never retried.

#include <expected>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "dravo/dravo-stock3d/stock_library.h"

namespace dravo::stock3d {

/// The result every caller of a cell shares.
using LibraryResult = std::expected<StockLibrary, std::string>;

/// One library, loaded from the text `source` gives on the first `get`.
class LibraryCell {
  public:
    explicit LibraryCell(std::function<std::string_view()> source);
    LibraryCell(const LibraryCell&) = delete;
    LibraryCell& operator=(const LibraryCell&) = delete;

    /// The loaded library or its failure; the first call loads.
    const LibraryResult& get();

  private:
    std::function<std::string_view()> source_;
    std::once_flag once_;
    LibraryResult result_;
};

}  // namespace dravo::stock3d
