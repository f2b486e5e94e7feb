/*
 * Builds the whole library from a description and holds the text helpers for file names and
 * numbers. Models and materials put their file bytes into the one shared map, library.files, under
 * the names their records carry; clips and carries add no files. The first part that fails ends
 * the build with its error.
 */
#include "tools/stock3d-import/library.h"

#include <algorithm>

#include "lib/base/number_text.h"
#include "lib/blake3/blake3.h"

namespace stock3d_import {

std::string file_name(const std::string& id, const std::string& bytes, const char* extension) {
    return id + "-" + blake3::to_hex(blake3::hash(bytes)).substr(0, 16) + "." + extension;
}

std::string float_text(float value) {
    std::string text = base::number_text_f32(value);
    // A whole number comes without a point, so 2 becomes "2.0" while 0.5 stays "0.5".
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string key_number(float value) { return base::number_text_f32(value); }

std::expected<Library, std::string> build_library(const Description& description) {
    Library library;
    auto models = build_models(description, library.files);
    if (!models) return std::unexpected(models.error());
    library.models = std::move(*models);
    auto materials = build_materials(description, library.files);
    if (!materials) return std::unexpected(materials.error());
    library.materials = std::move(*materials);
    auto clips = build_clips(description);
    if (!clips) return std::unexpected(clips.error());
    library.clips = std::move(*clips);
    library.carries = description.carries;
    // Carries need no conversion, only a fixed order by class.
    std::sort(library.carries.begin(), library.carries.end(),
              [](const Carry& a, const Carry& b) { return a.item_class < b.item_class; });
    return library;
}

}  // namespace stock3d_import
