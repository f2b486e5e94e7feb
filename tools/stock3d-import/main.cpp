// stock3d-import <content folder> <output folder> <stamp header>: writes catalogue.toml and
// every mesh and texture file it names into the output folder (files of earlier runs that the
// library no longer names are removed), and the text's stamp as a C++ header.

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "lib/blake3/blake3.h"
#include "tools/stock3d-import/description.h"
#include "tools/stock3d-import/writer.h"

namespace {

namespace fs = std::filesystem;

// Writes `bytes` to `path` through a temporary file beside it; a file that already holds them
// is kept as it is unless `touch` asks for it to be written anew (the build's outputs).
bool write_file(const fs::path& path, const std::string& bytes, bool touch = false) {
    std::error_code ec;
    if (!touch && fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::string old(bytes.size(), '\0');
        in.read(old.data(), static_cast<std::streamsize>(old.size()));
        if (in && old == bytes) return true;
    }
    std::string temporary_name = ".";
    temporary_name += path.filename().string();
    temporary_name += ".tmp";
    const fs::path temporary = path.parent_path() / temporary_name;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stock3d-import <content> <output folder> <stamp header>\n");
        return 2;
    }
    auto description = stock3d_import::read_description(argv[1]);
    if (!description) {
        std::fprintf(stderr, "stock3d-import: %s\n", description.error().c_str());
        return 1;
    }
    auto library = stock3d_import::build_library(*description);
    if (!library) {
        std::fprintf(stderr, "stock3d-import: %s\n", library.error().c_str());
        return 1;
    }
    const fs::path folder = argv[2];
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::create_directories(fs::path(argv[3]).parent_path(), ec);
    const std::string text = stock3d_import::library_text(*library);
    for (const auto& [name, bytes] : library->files) {
        if (!write_file(folder / name, bytes)) {
            std::fprintf(stderr, "stock3d-import: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if ((extension == ".p3m" || extension == ".png") && !library->files.contains(name)) {
            fs::remove(entry.path(), ec);
        }
    }
    const std::string stamp = fmt::format(
        "// Written by stock3d-import with catalogue.toml.\n"
        "#define TOVLEN_STOCK3D_STAMP \"{}\"\n",
        blake3::to_hex(blake3::hash(text)));
    if (!write_file(folder / "catalogue.toml", text, true) || !write_file(argv[3], stamp, true)) {
        std::fprintf(stderr, "stock3d-import: cannot write the library\n");
        return 1;
    }
    return 0;
}
