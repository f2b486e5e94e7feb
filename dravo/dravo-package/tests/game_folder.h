#pragma once
// Test fixtures: a temporary game folder written from small strings, and the bytes of a tiny
// PNG header and a tiny Ogg Vorbis file.

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dravo::package::testing {

/// A temporary folder removed when the fixture goes.
class TempGame {
  public:
    TempGame();
    ~TempGame();
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    const std::filesystem::path& path() const { return root_; }
    /// Writes `bytes` to `relative`, creating its folders.
    void write(const std::string& relative, std::string_view bytes) const;
    void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    /// Creates the folder `relative`.
    void folder(const std::string& relative) const;

  private:
    std::filesystem::path root_;
};

/// A valid minimal manifest.
inline constexpr std::string_view good_manifest =
    "name = \"Game\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";

inline TempGame::TempGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovlen-game-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

inline TempGame::~TempGame() {
    std::error_code error;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(root_, error);
}

inline void TempGame::write(const std::string& relative, std::string_view bytes) const {
    std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void TempGame::write(const std::string& relative,
                            const std::vector<std::uint8_t>& bytes) const {
    write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline void TempGame::folder(const std::string& relative) const {
    std::filesystem::create_directories(root_ / relative);
}

/// The first 33 bytes of a PNG of the given size (signature and IHDR chunk).
inline std::vector<std::uint8_t> png_bytes(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {137, 80, 78, 71, 13,  10,  26,  10,
                                       0,   0,  0,  13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((side >> shift) & 0xFF);
    }
    for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
    return bytes;
}

/// A short silent mono Ogg Vorbis file whose header declares `rate` Hz.
inline std::vector<std::uint8_t> ogg_bytes(long rate = 44100) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, 44100, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<std::uint8_t> out;
    auto append_page = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    // The declared rate sits at bytes 12..15 of the identification packet; the page checksum
    // is computed afterwards, so the stream stays well formed.
    std::vector<unsigned char> id_bytes(id.packet, id.packet + id.bytes);
    for (int i = 0; i < 4; ++i)
        id_bytes[12 + i] = static_cast<unsigned char>((rate >> (8 * i)) & 0xFF);
    id.packet = id_bytes.data();
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append_page(page);

    float** buffer = vorbis_analysis_buffer(&dsp, 1024);
    std::memset(buffer[0], 0, 1024 * sizeof(float));
    vorbis_analysis_wrote(&dsp, 1024);
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) append_page(page);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) append_page(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace dravo::package::testing
