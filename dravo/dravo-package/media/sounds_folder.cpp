/*
 * Reads a game's sound folder and tests the Vorbis headers and sample rate of the files it gets.
 * Vorbisfile takes the bytes from memory through a read callback that works on a MemoryStream, and
 * its error codes are turned into texts. A faulty sound or entry adds an issue and the loop goes
 * on; a listing or read failure ends the whole read with an error.
 */
#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/media/media_folders.h"

namespace dravo::package {

namespace fs = std::filesystem;

namespace {

/// The bytes being decoded and how far the reader has come.
struct MemoryStream {
    // Only a view: the bytes must outlive the stream.
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// Follows the contract of fread: the result is the number of whole items copied, and 0 at the end.
// With size 4, count 10 and 11 bytes left it copies 2 items (8 bytes) and leaves 3 bytes unread.
std::size_t read_memory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    // The position grows only by whole items that fit, so it never passes the size and the
    // subtraction can't wrap.
    std::size_t left = stream->bytes.size() - stream->position;
    std::size_t items = std::min(count, left / size);
    if (items == 0) return 0;
    std::memcpy(out, stream->bytes.data() + stream->position, items * size);
    stream->position += items * size;
    return items;
}

std::string vorbis_error_text(int code) {
    switch (code) {
        case OV_EREAD:
            return "a read from the stream failed";
        case OV_ENOTVORBIS:
            return "the stream holds no Vorbis data";
        case OV_EVERSION:
            return "the Vorbis version is not supported";
        case OV_EBADHEADER:
            return "a Vorbis header is invalid";
        case OV_EFAULT:
            return "the decoder hit an internal fault";
        default:
            return fmt::format("the decoder failed with code {}", code);
    }
}

}  // namespace

std::optional<std::string> check_sample_rate(std::uint32_t rate) {
    if (rate >= min_sample_rate && rate <= max_sample_rate) return std::nullopt;
    return fmt::format("{} Hz; a sound's sample rate must be {} to {} Hz", rate, min_sample_rate,
                       max_sample_rate);
}

std::optional<std::string> check_sound(std::span<const std::uint8_t> bytes) {
    MemoryStream stream{bytes, 0};
    // No seek callback: the stream is opened as unseekable, so only its three headers are
    // read, not the whole file.
    ov_callbacks callbacks{read_memory, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
    // Vorbisfile clears the handle itself when the open fails, so ov_clear is needed only after a
    // success.
    if (opened != 0) {
        return fmt::format("not an Ogg Vorbis sound: {}", vorbis_error_text(opened));
    }
    const vorbis_info* info = ov_info(&file, -1);
    // A missing info block counts as rate 0, which check_sample_rate refuses. The rate is copied
    // out before ov_clear, which frees the memory that info points to.
    long rate = info == nullptr ? 0 : info->rate;
    ov_clear(&file);
    std::uint32_t hz = rate < 0 ? 0 : static_cast<std::uint32_t>(std::min<long>(rate, UINT32_MAX));
    return check_sample_rate(hz);
}

std::expected<std::vector<PackageFile>, PackageError> read_sounds_folder(const fs::path& game,
                                                                         Issues& issues) {
    std::vector<PackageFile> sounds;
    const fs::path folder = game / "sounds";
    if (folder_missing(folder)) return sounds;
    auto entries = list_folder(game, folder);
    if (!entries) {
        return std::unexpected(PackageError::io(fmt::format("sounds: {}", entries.error())));
    }
    for (const FolderEntry& entry : *entries) {
        if (entry.name.starts_with(".")) continue;
        const std::string path = fmt::format("sounds/{}", entry.name);
        if (entry.kind == EntryKind::OutsideLink) {
            issues.push_back({path, outside_link_message});
            continue;
        }
        if (entry.kind != EntryKind::File) {
            issues.push_back({path, "sounds/ may hold only .ogg files, no subdirectories"});
            continue;
        }
        auto bytes = read_media_file(entry, path, max_media_file_bytes, issues);
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        if (!*bytes) continue;
        PackageFile file{path, std::move(**bytes)};
        // The sound is kept in the result even when this check fails; the issue alone marks it.
        if (auto problem = check_sound(file.bytes)) issues.push_back({path, std::move(*problem)});
        sounds.push_back(std::move(file));
    }
    // Sorting makes the result independent of the order in which the folder was listed.
    std::sort(sounds.begin(), sounds.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });
    return sounds;
}

}  // namespace dravo::package
