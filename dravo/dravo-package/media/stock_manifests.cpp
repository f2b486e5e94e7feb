// The built-in manifest texts of the stock image library, built in from stock/: the `lab` set
// the engine's own tests use (stock/lab/manifest.toml), then the main library
// (stock/manifest.toml).

#include <span>

#include "dravo/dravo-package/media/stock_images.h"
#include "lib/base/embedded_file.h"

namespace dravo::package {

/// The manifest files in reading order, paths relative to stock/ (made by the build).
std::span<const base::EmbeddedFile> stock_manifest_files();

std::vector<StockManifestText> builtin_stock_manifests() {
    std::vector<StockManifestText> texts;
    for (const base::EmbeddedFile& file : stock_manifest_files()) {
        // The image paths of a manifest are relative to its own folder.
        const std::size_t slash = file.path.rfind('/');
        const std::string_view prefix =
            slash == std::string_view::npos ? std::string_view() : file.path.substr(0, slash + 1);
        texts.push_back(StockManifestText{prefix, file.bytes});
    }
    return texts;
}

}  // namespace dravo::package
