/*
 * Tells whether a file on disk already says what is about to be written, so that a save can skip
 * it. Binary content is compared byte for byte, scripts without regard to CRLF, and JSON by its
 * parsed value. A file that cannot be read or parsed counts as different.
 */
#include "dravo/dravo-package/save/unchanged.h"

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/loader/scene_reader.h"
#include "lib/sys/files.h"

namespace dravo::package {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::optional<std::string> text_of(const std::filesystem::path& path) {
    auto text = sys::read_file(path);
    if (!text) return std::nullopt;
    // The mark is dropped so that it neither counts as a script difference nor reaches the JSON
    // parser.
    if (std::string_view(*text).starts_with(byte_order_mark))
        text->erase(0, byte_order_mark.size());
    return std::move(*text);
}

}  // namespace

bool file_holds(const std::filesystem::path& path, std::string_view bytes) {
    // A larger file cannot hold them; the limit keeps the reader from reading it.
    auto text = sys::read_file(path, bytes.size());
    return text && *text == bytes;
}

bool script_file_holds(const std::filesystem::path& path, std::string_view source) {
    const auto text = text_of(path);
    if (!text) return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
        // Only a "\r" directly before "\n" is skipped: "a\r\nb" on disk matches the source "a\nb",
        // while a lone "\r" is compared like any other character.
        if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
        if (at >= source.size() || source[at] != (*text)[i]) return false;
        ++at;
    }
    // Rejects a file that ends early and matches only the beginning of the source.
    return at == source.size();
}

bool json_file_holds(const std::filesystem::path& path, const DataValue& value) {
    const auto text = text_of(path);
    if (!text) return false;
    auto parsed = parse_json_value(path.filename().string(), *text);
    return parsed && *parsed == value;
}

bool scene_file_holds(const std::filesystem::path& folder,
                      const std::vector<SceneEntity>& entities) {
    const auto text = text_of(folder / "scene.json");
    if (!text) return false;
    auto parsed = parse_json_value("scene.json", *text);
    if (!parsed) return false;
    auto read = read_scene(std::move(*parsed));
    return read && *read == entities;
}

}  // namespace dravo::package
