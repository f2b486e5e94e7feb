// Writing the manifest: nothing when the file already says what the record says; otherwise
// the fresh text merged into the existing text, in the existing file's line ends.

#include <fmt/format.h>

#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/save/file_writes.h"
#include "dravo/dravo-package/save/manifest_merge.h"
#include "dravo/dravo-package/save/manifest_text.h"
#include "dravo/dravo-package/save/save.h"
#include "lib/toml_edit/document.h"

namespace dravo::package {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) break;
        out += text.substr(start, found - start);
        out += to;
        start = found + from.size();
    }
    out += text.substr(start);
    return out;
}

// The merged text (first keeping keys the record does not produce, then without them) that
// reads back as `manifest`; the fresh text when neither pass does or a text does not parse.
std::string merged_text(std::string_view existing, const std::string& fresh,
                        const Manifest& manifest, const ManifestChecks& checks) {
    auto existing_doc = toml_edit::parse_document(existing);
    auto fresh_doc = toml_edit::parse_document(fresh);
    if (!existing_doc || !fresh_doc) return fresh;
    for (const bool drop_missing : {false, true}) {
        toml_edit::Document copy = *existing_doc;
        merge_tables(copy.root, fresh_doc->root, drop_missing);
        std::string text = toml_edit::render(copy);
        if (manifest_matches(text, manifest, checks)) return text;
    }
    return fresh;
}

}  // namespace

std::expected<void, PackageError> save_package(const std::filesystem::path& folder,
                                               const Manifest& manifest,
                                               const ManifestChecks& checks) {
    const std::string name = manifest_file_name(folder);
    // TOML has no null and no non-table rows: writing such a record would silently lose part
    // of it, so it is refused and the file keeps what it says.
    if (auto bad = unwritable_manifest_part(manifest))
        return std::unexpected(PackageError::io(*bad));
    const std::string fresh = manifest_text(manifest);
    if (auto parsed = toml_edit::parse_document(fresh); !parsed) {
        return std::unexpected(PackageError::io(fmt::format(
            "{}: the manifest cannot be written as TOML: {}", name, parsed.error().to_string())));
    }

    std::string text = fresh;
    if (auto existing = read_package_text(folder, name)) {
        if (manifest_matches(*existing, manifest, checks)) return {};
        const bool crlf = existing->find("\r\n") != std::string::npos;
        const std::string lf = replace_all(*existing, "\r\n", "\n");
        text = merged_text(lf, fresh, manifest, checks);
        if (crlf) text = replace_all(text, "\n", "\r\n");
        if (text == *existing) return {};
    }
    if (auto written = write_file_atomically(folder, name, text); !written) {
        return std::unexpected(PackageError::io(written.error().message()));
    }
    return {};
}

}  // namespace dravo::package
