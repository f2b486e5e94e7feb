// Materials and their textures.

#include <fmt/format.h>

#include <algorithm>

#include "tools/stock3d-import/library.h"
#include "tools/stock3d-import/texture.h"

namespace stock3d_import {

// Draws each material's texture and records it under a name made from its bytes, so a changed
// picture also changes its file name. The first texture that fails ends the build, though `files`
// keeps what earlier materials added.
std::expected<std::vector<OutMaterial>, std::string> build_materials(
    const Description& description, std::map<std::string, std::string>& files) {
    std::vector<OutMaterial> out;
    for (const Material& m : description.materials) {
        auto png = texture_png(m.pattern, m.average);
        if (!png) return std::unexpected(fmt::format("material {}: {}", m.id, png.error()));
        // Filled by position, so the values must follow the member order of OutMaterial. The name
        // and size are taken here because the next statement moves the bytes away.
        OutMaterial material{m.id,
                             m.name,
                             m.tags,
                             m.tile_m,
                             m.tintable,
                             m.average,
                             file_name(m.id, *png, "png"),
                             static_cast<std::uint32_t>(png->size())};
        files[material.file] = std::move(*png);
        out.push_back(std::move(material));
    }
    std::sort(out.begin(), out.end(),
              [](const OutMaterial& a, const OutMaterial& b) { return a.id < b.id; });
    return out;
}

}  // namespace stock3d_import
