#include "dravo/dravo-stock3d/builtin.h"

namespace dravo::stock3d {

const LibraryResult& stock3d_library() {
    // Never destroyed: a server thread still running at exit may read it.
    static LibraryCell* const cell = new LibraryCell(builtin_stock3d_text);
    return cell->get();
}

std::expected<std::shared_ptr<const StockLibrary>, std::string> shared_stock3d_library() {
    const LibraryResult& library = stock3d_library();
    if (!library) return std::unexpected(library.error());
    // No owner: the library outlives every holder.
    return std::shared_ptr<const StockLibrary>(std::shared_ptr<const StockLibrary>(), &*library);
}

}  // namespace dravo::stock3d
