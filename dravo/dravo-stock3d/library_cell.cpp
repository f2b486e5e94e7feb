/*
 * Stores the load's result under std::call_once; the constructor's "not loaded" text is a
 * placeholder that get replaces before it returns.
 */
#include "dravo/dravo-stock3d/library_cell.h"

#include "dravo/dravo-stock3d/load.h"

namespace dravo::stock3d {

LibraryCell::LibraryCell(std::function<std::string_view()> source)
    : source_(std::move(source)), result_(std::unexpected(std::string("not loaded"))) {}

const LibraryResult& LibraryCell::get() {
    std::call_once(once_, [this] { result_ = load_stock3d_library(source_()); });
    return result_;
}

}  // namespace dravo::stock3d
